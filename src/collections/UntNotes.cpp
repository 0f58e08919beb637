/*
 * Builds a fixed-geometry notes window, with a question view above a plain-text memo and two
 * buttons, and runs it modally. The first show centres it and loads both the question and the
 * stored note. storedText_ keeps the note as read or saved, and savedText_ keeps the same text as
 * the memo holds it, so hasUnsavedText compares like with like. openNotesEditor creates a window,
 * shows it and waits in a local event loop until the window is destroyed.
 */
#include "collections/UntNotes.h"

#include "collections/QuestionDisplay.h"
#include "common/ErrorReport.h"
#include "common/FramelessWindow.h"
#include "common/Program.h"
#include "common/uMessageBox.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace collections {

TFrm_Notes::TFrm_Notes(store::TDm_Sqlite& dm, QuestionContext question)
    : QWidget(nullptr, Qt::Window), dm_(dm), question_(question) {
    setObjectName(QStringLiteral("Frm_Notes"));
    setWindowTitle(QStringLiteral("笔记"));
    // Deleting on close is what ends openNotesEditor's loop, through the destroyed signal.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    resize(997, 514);
    setStyleSheet(QStringLiteral("#Frm_Notes{background:#dcebf7;}"));

    auto* panel1 = new QFrame(this);
    panel1->setObjectName(QStringLiteral("Panel1"));
    panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel1->setGeometry(8, 8, 980, 287);
    auto* panelLayout = new QHBoxLayout(panel1);
    panelLayout->setContentsMargins(1, 1, 1, 1);
    WebBrowser1 = new QuestionDisplay(common::program().AppPath, panel1);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    panelLayout->addWidget(WebBrowser1);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setGeometry(8, 301, 979, 165);

    SpeedButton1 = new QPushButton(QStringLiteral("确定"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(409, 473, 98, 33);
    SpeedButton2 = new QPushButton(QStringLiteral("取消"), this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setGeometry(521, 472, 99, 34);
    connect(SpeedButton1, &QPushButton::clicked, this, &TFrm_Notes::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TFrm_Notes::SpeedButton2Click);
}

void TFrm_Notes::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show loads. A later show, such as after restoring from minimised, would
    // otherwise replace typed text with the stored note.
    if (shown_) {
        return;
    }
    shown_ = true;
    common::centreOnScreen(this);
    FormShow();
}

void TFrm_Notes::FormShow() {
    // The two loads run under separate reportErrors calls, so a question that fails to load still
    // leaves the note readable and editable.
    common::reportErrors([this] { WebBrowser1->showQuestion(dm_, question_.levelId, question_.levelType); });
    common::reportErrors([this] {
        storedText_ = CollectionStore(dm_).ReadNote(question_.levelId);
        Memo1->setPlainText(storedText_);
        savedText_ = Memo1->toPlainText();
    });
}

bool TFrm_Notes::hasUnsavedText() const {
    return Memo1->toPlainText() != savedText_;
}

QString TFrm_Notes::noteText() const {
    return hasUnsavedText() ? Memo1->toPlainText() : storedText_;
}

void TFrm_Notes::SpeedButton1Click() {
    const QString text = noteText();
    // A failing save raises the error box and leaves the editor open with the text.
    const bool saved = common::reportErrors([&] { CollectionStore(dm_).SaveNote(question_, text); });
    if (saved) {
        storedText_ = text;
        // The saved state is reset from the memo after saving, so closing straight away does not
        // ask.
        savedText_ = Memo1->toPlainText();
        common::InfoDlg(QStringLiteral("笔记保存成功！"));
    }
}

void TFrm_Notes::SpeedButton2Click() {
    close();
}

void TFrm_Notes::closeEvent(QCloseEvent* event) {
    // Any answer other than 1 from OKCancelDlg keeps the window open.
    if (hasUnsavedText() && common::OKCancelDlg(QStringLiteral("笔记还没有保存，确定放弃吗？")) != 1) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void openNotesEditor(store::TDm_Sqlite& dm, const QuestionContext& question) {
    QPointer<TFrm_Notes> editor = new TFrm_Notes(dm, question);
    QEventLoop loop;
    QObject::connect(editor, &QObject::destroyed, &loop, &QEventLoop::quit);
    editor->show();
    // If the editor was already destroyed, its destroyed signal has passed, and exec would never
    // return.
    if (editor) {
        loop.exec();
    }
}

} // namespace collections
