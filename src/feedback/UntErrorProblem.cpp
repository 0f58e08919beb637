#include "feedback/UntErrorProblem.h"

#include "collections/QuestionDisplay.h"
#include "common/ErrorReport.h"
#include "common/FramelessWindow.h"
#include "common/Log.h"
#include "common/Program.h"
#include "common/uMessageBox.h"
#include "feedback/FeedbackReasons.h"
#include "store/unt_DmQx.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

namespace feedback {
namespace {

constexpr int kClientWidth = 997;
constexpr int kClientHeight = 514;

RemoteReport remoteReport(const Report& report, const SendContext& context) {
    RemoteReport remote;
    remote.lei = QStringLiteral("医药高级");
    remote.xueke = context.subjectTitle;
    remote.firstRow1 = context.chapterTitle;
    remote.reasons = report.reasons;
    remote.feedbackContent = report.remark;
    remote.levelId = QString::number(report.levelId);
    remote.levelType = QString::number(report.levelType);
    return remote;
}

} // namespace

TFrm_Feedback::TFrm_Feedback(store::TDm_Sqlite& dm, collections::QuestionContext question, SendContext context)
    : QWidget(nullptr, Qt::Window), dm_(dm), question_(question), context_(std::move(context)) {
    setObjectName(QStringLiteral("Frm_Feedback"));
    setWindowTitle(QStringLiteral("错题反馈"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    resize(kClientWidth, kClientHeight);
    // Beyond the picture, when the form is made larger.
    setStyleSheet(QStringLiteral("#Frm_Feedback{background:#e8f2fc;}"));

    // The picture carries the reasons' captions, the two group frames and the closing sentence.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, kClientWidth, kClientHeight);
    Image1->setPixmap(QPixmap(common::program().AppPath + QStringLiteral("images/ErrorFeedback.jpg")));

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setGeometry(8, 8, 980, 287);
    auto* panelLayout = new QHBoxLayout(Panel1);
    panelLayout->setContentsMargins(1, 1, 1, 1);
    Wb_ErrorProblem = new collections::QuestionDisplay(common::program().AppPath, Panel1);
    Wb_ErrorProblem->setObjectName(QStringLiteral("Wb_ErrorProblem"));
    panelLayout->addWidget(Wb_ErrorProblem);

    // Each box stands on the square of its painted caption and has no caption of its own.
    for (std::size_t i = 0; i < kReasons.size(); ++i) {
        const Reason& reason = kReasons[i];
        auto* box = new QCheckBox(this);
        box->setObjectName(QString::fromUtf16(reason.checkBox));
        box->setAccessibleName(QString::fromUtf16(reason.caption));
        box->setGeometry(reason.x, reason.y, kReasonBoxWidth, kReasonBoxHeight);
        reasonBoxes[i] = box;
    }

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setGeometry(498, 318, 489, 113);

    SpeedButton1 = new QPushButton(QStringLiteral("确定"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(409, 473, 98, 33);
    SpeedButton2 = new QPushButton(QStringLiteral("取消"), this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setGeometry(521, 472, 99, 34);
    connect(SpeedButton1, &QPushButton::clicked, this, &TFrm_Feedback::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TFrm_Feedback::SpeedButton2Click);

    // Shown while the report is on its way to the server.
    Busy = new QWidget(this);
    Busy->setObjectName(QStringLiteral("Busy"));
    Busy->setGeometry(634, 474, 240, 30);
    auto* busyLayout = new QHBoxLayout(Busy);
    busyLayout->setContentsMargins(0, 0, 0, 0);
    busyLayout->addWidget(new QLabel(QStringLiteral("正在发送…"), Busy));
    auto* busyBar = new QProgressBar(Busy);
    busyBar->setRange(0, 0);
    busyBar->setTextVisible(false);
    busyBar->setFixedHeight(14);
    busyLayout->addWidget(busyBar, 1);
    Busy->hide();
}

void TFrm_Feedback::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_) {
        return;
    }
    shown_ = true;
    common::centreOnScreen(this);
    FormShow();
}

void TFrm_Feedback::FormShow() {
    common::reportErrors([this] { Wb_ErrorProblem->showQuestion(dm_, question_.levelId, question_.levelType); });
    common::reportErrors([this] {
        if (const auto earlier = FeedbackStore(dm_.connection()).read(question_.levelId, question_.levelType)) {
            showReport(*earlier);
        }
    });
}

void TFrm_Feedback::showReport(const Report& report) {
    for (std::size_t i = 0; i < reasonBoxes.size(); ++i) {
        reasonBoxes[i]->setChecked(report.reasons[i] == 1);
    }
    Memo1->setPlainText(report.remark);
}

Report TFrm_Feedback::report() const {
    Report report{question_.levelId, question_.levelType, {}, Memo1->toPlainText()};
    for (std::size_t i = 0; i < reasonBoxes.size(); ++i) {
        report.reasons[i] = reasonBoxes[i]->isChecked() ? 1 : 0;
    }
    return report;
}

bool TFrm_Feedback::isSending() const {
    return RegCon && RegCon->isBusy();
}

void TFrm_Feedback::SpeedButton1Click() {
    if (isSending()) {
        return;
    }
    const Report local = report();
    // Stored first: a report the bank cannot take is not sent, and the form stays open with it.
    if (!common::reportErrors([&] { FeedbackStore(dm_.connection()).write(local); })) {
        return;
    }
    if (!RegCon) {
        RegCon = new FeedbackSender(context_.server, this);
        RegCon->setObjectName(QStringLiteral("RegCon"));
        // Queued: the outcome box runs an event loop, which is no place to be inside the sender's own signal.
        connect(
            RegCon, &FeedbackSender::finished, this,
            [this](bool ok, const QString& detail) {
                if (!ok) {
                    // The user sees only that it failed; why is kept for whoever looks after the installation.
                    common::WriteLog(QStringLiteral("错题反馈失败：") + detail);
                }
                sendFinished(ok);
            },
            Qt::QueuedConnection);
    }
    setSending(true);
    RegCon->send(remoteReport(local, context_));
}

void TFrm_Feedback::setSending(bool sending) {
    for (QCheckBox* box : reasonBoxes) {
        box->setEnabled(!sending);
    }
    Memo1->setReadOnly(sending);
    SpeedButton1->setEnabled(!sending);
    SpeedButton2->setEnabled(!sending);
    Busy->setVisible(sending);
    if (sending) {
        setCursor(Qt::BusyCursor);
    } else {
        unsetCursor();
    }
}

void TFrm_Feedback::sendFinished(bool ok) {
    setSending(false);
    // The program may quit while the box is open, freeing the form meanwhile.
    const QPointer<TFrm_Feedback> alive(this);
    common::InfoDlg(ok ? QStringLiteral("错题反馈成功！") : QStringLiteral("错题反馈失败！"));
    if (alive) {
        close();
    }
}

void TFrm_Feedback::SpeedButton2Click() {
    close();
}

void openFeedbackForm(store::TDm_Sqlite& dm, const collections::QuestionContext& question, const SendContext& context) {
    QPointer<TFrm_Feedback> form = new TFrm_Feedback(dm, question, context);
    QEventLoop loop;
    QObject::connect(form, &QObject::destroyed, &loop, &QEventLoop::quit);
    form->show();
    if (form) {
        loop.exec();
    }
    // The loop also ends when the program quits; the form, and a send it has running, end here then.
    delete form;
}

} // namespace feedback
