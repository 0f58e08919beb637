#include "practice/UntProblem.h"

#include "collections/CollectionStore.h"
#include "common/ErrorReport.h"
#include "common/FramelessWindow.h"
#include "common/PictureButton.h"
#include "common/Program.h"
#include "common/WindowBars.h"
#include "pages/PageTemplate.h"
#include "pages/PageView.h"
#include "pages/renderers/ChapterRenderer.h"
#include "practice/AnswerSheet.h"
#include "store/Query.h"
#include "store/unt_DmQx.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace practice {

namespace {

QString answered(int n) {
    return QStringLiteral("已完成：%1题").arg(n);
}
QString unanswered(int n) {
    return QStringLiteral("未完成：%1题").arg(n);
}
QString total(int n) {
    return QStringLiteral("共    计：%1题").arg(n);
}

QLabel* counterLabel(const char* name, const QString& text, const char* colour, QPoint at, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(at);
    label->setStyleSheet(QStringLiteral("color:%1;font-family:Tahoma;font-size:13px;").arg(QLatin1String(colour)));
    return label;
}

} // namespace

ChapterContext ChapterContext::fromChapterRow(const store::Query& chapters) {
    ChapterContext c;
    c.treeId = chapters.idText(QStringLiteral("tree_id"));
    c.levelType = chapters.number(QStringLiteral("level_type"));
    c.problemCount = static_cast<int>(chapters.number(QStringLiteral("problem_count")));
    c.treeTitle = chapters.text(QStringLiteral("tree_title"));
    return c;
}

TFrm_Problem::TFrm_Problem(store::TDm_Sqlite& dm, ChapterContext chapter, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), dm_(dm), chapter_(std::move(chapter)) {
    setObjectName(QStringLiteral("Frm_Problem"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(chapter_.treeTitle);
    resize(1050, 712);
    buildFrame();
    wb1->setAcceptedCommands(
        {pages::CommandWord::Ctfk, pages::CommandWord::Ctsc, pages::CommandWord::Note, pages::CommandWord::Stat});
    connect(wb1, &pages::PageView::commandReceived, this, &TFrm_Problem::handleCommand);
}

void TFrm_Problem::setEditorOpeners(EditorOpener notesEditor, EditorOpener feedbackForm) {
    notesEditor_ = std::move(notesEditor);
    feedbackForm_ = std::move(feedbackForm);
}

void TFrm_Problem::buildFrame() {
    const QString images = common::program().AppPath + QStringLiteral("images/");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* top = new common::DragBar(QStringLiteral("rzpnlTop"), 34, this);
    auto* imgRight = new QLabel(top);
    imgRight->setObjectName(QStringLiteral("Img_Right"));
    imgRight->setStyleSheet(QStringLiteral("background:#1f5fa8;"));
    imgRight->setGeometry(0, 0, 1050, 34);
    imgRight->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* imgTop = new QLabel(top);
    imgTop->setObjectName(QStringLiteral("imgTop"));
    imgTop->setPixmap(QPixmap(images + QStringLiteral("ProblemTop.jpg")));
    imgTop->setScaledContents(true);
    imgTop->setAttribute(Qt::WA_TransparentForMouseEvents);
    imgTop->setGeometry(0, 0, 1050, 34);
    Lbl_Title = new QLabel(top);
    Lbl_Title->setObjectName(QStringLiteral("Lbl_Title"));
    Lbl_Title->setGeometry(20, 8, 900, 18);
    Lbl_Title->setStyleSheet(QStringLiteral("color:white;font-weight:bold;font-size:13px;"));
    Lbl_Title->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto windowButton = [&](const char* name, int x) {
        auto* button = new common::PictureButton(QString::fromLatin1(name), top);
        button->setGeometry(x, 4, 27, 22);
        button->setPixmap(QPixmap(images + QString::fromLatin1(name) + QStringLiteral("_1.png")));
        common::swapPicturesWithMouse(button, QStringLiteral("_1.png"));
        return button;
    };
    auto* imgMin = windowButton("imgMin", 966);
    imgMax_ = windowButton("imgMax", 994);
    auto* imgClose = windowButton("imgClose", 1023);
    connect(imgMin, &common::PictureButton::clicked, this, [] { common::minimizeApplication(); });
    connect(imgMax_, &common::PictureButton::clicked, this, &TFrm_Problem::imgMaxClick);
    connect(imgClose, &common::PictureButton::clicked, this, &QWidget::close);
    layout->addWidget(top);

    auto* middle = new QHBoxLayout;
    middle->setSpacing(0);
    auto* pnl6 = new QWidget(this);
    pnl6->setObjectName(QStringLiteral("pnl6"));
    auto* pageLayout = new QHBoxLayout(pnl6);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    wb1 = new pages::PageView(common::program().AppPath, pnl6);
    wb1->setObjectName(QStringLiteral("wb1"));
    pageLayout->addWidget(wb1);
    middle->addWidget(pnl6, 1);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setFixedWidth(220);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    sheet_ = new QWidget;
    sheet_->setObjectName(QStringLiteral("AnswerSheet"));
    auto* background = new QLabel(sheet_);
    background->setObjectName(QStringLiteral("Image1"));
    background->setPixmap(QPixmap(images + QStringLiteral("SheetBack.jpg")));
    background->setScaledContents(true);
    background->setGeometry(0, 0, 220, 600);
    sheet_->installEventFilter(this); // the background follows the sheet's size
    Lbl_Result = counterLabel("Lbl_Result", QStringLiteral("已完成： 0 题"), "green", {22, 14}, sheet_);
    Lbl_Not_Result = counterLabel("Lbl_Not_Result", unanswered(0), "red", {22, 33}, sheet_);
    LblTotal = counterLabel("LblTotal", total(0), "black", {22, 52}, sheet_);
    struct Swatch {
        const char* name;
        QColor colour;
        int x;
        const char* text;
    };
    for (const Swatch& s :
         {Swatch{"pnl3", SheetButton::rightColour(), 8, "正确"}, Swatch{"pnl4", SheetButton::wrongColour(), 72, "错误"},
          Swatch{"pnl5", SheetButton::unansweredColour(), 136, "未答"}}) {
        auto* swatch = new QLabel(sheet_);
        swatch->setObjectName(QString::fromLatin1(s.name));
        swatch->setGeometry(s.x, 76, 25, 17);
        swatch->setStyleSheet(QStringLiteral("background:%1;border:1px solid #8aa6c1;").arg(s.colour.name()));
        auto* caption = new QLabel(QString::fromUtf8(s.text), sheet_);
        caption->move(s.x + 31, 76);
        caption->setStyleSheet(QStringLiteral("font-family:Tahoma;font-size:13px;"));
    }
    ScrollBox1->setWidgetResizable(true);
    sheet_->setMinimumHeight(100);
    ScrollBox1->setWidget(sheet_);
    middle->addWidget(ScrollBox1);
    layout->addLayout(middle, 1);

    statusBar_ = new common::StatusBar({440}, this);
    layout->addWidget(statusBar_);
}

bool TFrm_Problem::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sheet_ && event->type() == QEvent::Resize) {
        if (auto* background = sheet_->findChild<QLabel*>(QStringLiteral("Image1"))) {
            background->resize(sheet_->size());
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFrm_Problem::setStatusText(const QString& text) {
    statusBar_->setPanelText(0, text);
}

QString TFrm_Problem::statusText() const {
    return statusBar_->panelText(0);
}

void TFrm_Problem::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_) {
        return;
    }
    shown_ = true;
    common::centreOnScreen(this);
    FormShow();
}

void TFrm_Problem::FormShow() {
    common::reportErrors([this] {
        const QString content = renderers::ChapterRenderer(dm_).renderChapter(chapter_.levelType, chapter_.treeId);
        if (!content.isNull()) {
            pages::LoadPageHtml(wb1, content);
        }
    });
    generalPanel(chapter_.problemCount);
    LblTotal->setText(total(chapter_.problemCount));
    Lbl_Not_Result->setText(unanswered(chapter_.problemCount));
    for (QLabel* label : {Lbl_Not_Result, LblTotal, Lbl_Result}) {
        label->setFixedWidth(131);
    }
}

void TFrm_Problem::generalPanel(int totalCount) {
    int bottom = 100;
    for (int n = 1; n <= totalCount; ++n) {
        auto* button = new SheetButton(n, sheet_);
        button->move(answerSheetPosition(n, totalCount));
        button->show();
        bottom = std::max(bottom, button->geometry().bottom());
        connect(button, &SheetButton::clicked, this, [this, n] { BtnOnclick(n); });
        buttons_.append(button);
    }
    sheet_->setMinimumHeight(bottom + 20);
}

SheetButton* TFrm_Problem::sheetButton(int n) const {
    return n >= 1 && n <= buttons_.size() ? buttons_.at(n - 1) : nullptr;
}

void TFrm_Problem::applyResult(int questionNumber, const QString& result) {
    if (SheetButton* button = sheetButton(questionNumber)) {
        if (result == QLatin1String("right")) {
            button->setColour(SheetButton::rightColour());
        } else if (result == QLatin1String("error")) {
            button->setColour(SheetButton::wrongColour());
        }
    }
    const QColor face = SheetButton::unansweredColour();
    const auto open = std::count_if(buttons_.cbegin(), buttons_.cend(),
                                    [&face](const SheetButton* b) { return b->colour() == face; });
    const int u = static_cast<int>(open);
    Lbl_Result->setText(answered(chapter_.problemCount - u));
    Lbl_Not_Result->setText(unanswered(u));
    Lbl_Result->setFixedWidth(131);
    Lbl_Not_Result->setFixedWidth(131);
}

void TFrm_Problem::updateAnswerSheet(int questionNumber, const QString& levelId) {
    pages::ReadPageValue(wb1, pages::elementId(pages::prefix::result, levelId),
                         [this, questionNumber](const QString& result) { applyResult(questionNumber, result); });
}

void TFrm_Problem::BtnOnclick(int questionNumber) {
    pages::RunPageScript(wb1, pages::showpointScript(questionNumber));
}

void TFrm_Problem::imgMaxClick() {
    if (isMaximized() || isMinimized()) {
        showNormal();
        common::SetButtonPicture(QStringLiteral("Max1.png"), imgMax_);
    } else {
        showMaximized();
        common::SetButtonPicture(QStringLiteral("max2.png"), imgMax_);
    }
}

void TFrm_Problem::handleCommand(const pages::PageCommand& command) {
    const QString levelId = QString::number(command.levelId);
    common::reportErrors([&] {
        switch (command.word) {
        case pages::CommandWord::Ctfk:
            toggleFavourite(levelId);
            break;
        case pages::CommandWord::Ctsc:
            Error_Problem_Id = levelId;
            if (feedbackForm_) {
                feedbackForm_(this);
            }
            break;
        case pages::CommandWord::Note:
            openNotes(levelId);
            break;
        case pages::CommandWord::Stat:
            updateAnswerSheet(command.questionNumber, levelId);
            break;
        default:
            break;
        }
    });
}

void TFrm_Problem::toggleFavourite(const QString& levelId) {
    // The caption in the page is the record of the state: it decides between adding and removing. The page answers
    // asynchronously; the rest runs as an event of its own, outside the engine's callback, because it shows boxes.
    const QString button = pages::elementId(pages::prefix::scbt, levelId);
    pages::ReadPageValue(wb1, button, [this, levelId, button](const QString& caption) {
        QTimer::singleShot(0, this, [this, levelId, button, caption] {
            common::reportErrors([&] { applyFavouriteToggle(levelId, button, caption == u"收藏本题"); });
        });
    });
}

void TFrm_Problem::applyFavouriteToggle(const QString& levelId, const QString& button, bool add) {
    const collections::QuestionContext question{levelId.toLongLong(), chapter_.levelType, chapter_.treeId.toLongLong()};
    collections::CollectionStore store(dm_);
    if (add) {
        store.AddFavourite(question, [&] { pages::WritePageValue(wb1, button, QStringLiteral("取消收藏")); });
        QMessageBox::information(this, QApplication::applicationDisplayName(), QStringLiteral("收藏成功"));
    } else {
        store.RemoveFavourite(question, [&] {
            QMessageBox::information(this, QApplication::applicationDisplayName(), QStringLiteral("取消收藏成功！"));
            pages::WritePageValue(wb1, button, QStringLiteral("收藏本题"));
        });
    }
}

void TFrm_Problem::openNotes(const QString& levelId) {
    Error_Problem_Id = levelId;
    if (notesEditor_) {
        notesEditor_(this);
    }
    const qint64 notes = collections::CollectionStore(dm_).CountNotes(levelId.toLongLong());
    pages::WritePageValue(wb1, pages::elementId(pages::prefix::notes, levelId),
                          notes != 0 ? QStringLiteral("查看笔记") : QStringLiteral("添加笔记"));
}

} // namespace practice
