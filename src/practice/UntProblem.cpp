/*
 * Shows one chapter for practice: the rendered questions in a page view, and beside it an answer
 * sheet of numbered buttons with counters. FormShow renders the chapter at the first showing and
 * builds the sheet. The page then sends commands, and handleCommand turns each into an answer, a
 * jump, a favourite toggle or an editor. Answers come back asynchronously through ReadJudgement
 * and update PracticeState, the button colour, the counters and the practice history, in that
 * order. PracticeState holds the results; the buttons only mirror it, and only up to the sheet's
 * cap.
 */
#include "practice/UntProblem.h"

#include "collections/CollectionStore.h"
#include "collections/FavouriteToggle.h"
#include "common/Config.h"
#include "common/ErrorReport.h"
#include "common/FramelessWindow.h"
#include "common/Log.h"
#include "common/PictureButton.h"
#include "common/Program.h"
#include "common/WindowBars.h"
#include "pages/PageTemplate.h"
#include "pages/PageView.h"
#include "pages/renderers/ChapterRenderer.h"
#include "practice/AnswerSheet.h"
#include "practice/SheetLayout.h"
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

// Plain text, so captions are never read as rich text. Labels are placed absolutely on the sheet,
// which has no layout.
QLabel* counterLabel(const char* name, const QString& text, const char* colour, QPoint at, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->move(at);
    label->setStyleSheet(QStringLiteral("color:%1;font-family:Tahoma;font-size:13px;").arg(QLatin1String(colour)));
    return label;
}

} // namespace

// Reads the chapter query's current row; the caller has already checked that a row exists.
ChapterContext ChapterContext::fromChapterRow(const store::Query& chapters) {
    ChapterContext c;
    c.treeId = chapters.number(QStringLiteral("tree_id"));
    c.levelType = chapters.number(QStringLiteral("level_type"));
    c.problemCount = chapters.number(QStringLiteral("problem_count"));
    c.treeTitle = chapters.text(QStringLiteral("tree_title"));
    return c;
}

TFrm_Problem::TFrm_Problem(store::TDm_Sqlite& dm, ChapterContext chapter, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), dm_(dm), chapter_(std::move(chapter)),
      state_(chapter_.problemCount), history_(dm.connection()) {
    setObjectName(QStringLiteral("Frm_Problem"));
    // Deleted on close, so each chapter opened gets a fresh window and QPointers to it become
    // null.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(chapter_.treeTitle);
    resize(1050, 712);
    buildFrame();
    // Only these five command words reach handleCommand.
    wb1->setAcceptedCommands({pages::CommandWord::Ctfk, pages::CommandWord::Ctsc, pages::CommandWord::Note,
                              pages::CommandWord::Stat, pages::CommandWord::Move});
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
    auto* edges = new common::RightEdgeLayout(top, 1050);
    auto* imgRight = new QLabel(top);
    imgRight->setObjectName(QStringLiteral("Img_Right"));
    imgRight->setStyleSheet(QStringLiteral("background:#1f5fa8;"));
    imgRight->setGeometry(0, 0, 1050, 34);
    imgRight->setAttribute(Qt::WA_TransparentForMouseEvents);
    edges->stretch(imgRight);
    auto* imgTop = new QLabel(top);
    imgTop->setObjectName(QStringLiteral("imgTop"));
    imgTop->setPixmap(QPixmap(images + QStringLiteral("ProblemTop.jpg")));
    imgTop->setScaledContents(true);
    imgTop->setAttribute(Qt::WA_TransparentForMouseEvents);
    imgTop->setGeometry(0, 0, 1050, 34);
    edges->stretch(imgTop);
    Lbl_Title = new QLabel(top);
    Lbl_Title->setObjectName(QStringLiteral("Lbl_Title"));
    Lbl_Title->setTextFormat(Qt::PlainText);
    Lbl_Title->setGeometry(20, 8, 900, 18);
    Lbl_Title->setStyleSheet(QStringLiteral("color:white;font-weight:bold;font-size:13px;"));
    Lbl_Title->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto windowButton = [&](const char* name, int x) {
        auto* button = new common::PictureButton(QString::fromLatin1(name), top);
        button->setGeometry(x, 4, 27, 22);
        button->setPixmap(QPixmap(images + QString::fromLatin1(name) + QStringLiteral("_1.png")));
        common::swapPicturesWithMouse(button, QStringLiteral("_1.png"));
        edges->pin(button);
        return button;
    };
    // Three 27 px buttons at 966, 994 and 1023; the close button ends at 1050, the design width.
    auto* imgMin = windowButton("imgMin", 966);
    imgMax_ = windowButton("imgMax", 994);
    auto* imgClose = windowButton("imgClose", 1023);
    connect(imgMin, &common::PictureButton::clicked, this, [] { common::minimizeApplication(); });
    connect(imgMax_, &common::PictureButton::clicked, this, &TFrm_Problem::imgMaxClick);
    // Closing deletes the window, because WA_DeleteOnClose is set.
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
    // The background stands behind the viewport at the viewport's size: scaled to the whole sheet it would take
    // memory in proportion to the chapter (a gigabyte for 3,000 questions). The sheet itself is transparent.
    sheetBackground_ = new QLabel(ScrollBox1->viewport());
    sheetBackground_->setObjectName(QStringLiteral("Image1"));
    sheetBackground_->setPixmap(QPixmap(images + QStringLiteral("SheetBack.jpg")));
    sheetBackground_->setScaledContents(true);
    sheetBackground_->lower();
    // The filter resizes the background whenever the viewport changes size; see eventFilter.
    ScrollBox1->viewport()->installEventFilter(this);
    sheet_ = new QWidget;
    sheet_->setObjectName(QStringLiteral("AnswerSheet"));
    QFont sheetFont(QStringLiteral("Tahoma")); // the buttons' captions
    sheetFont.setPixelSize(13);
    sheet_->setFont(sheetFont);
    // The answered caption starts from a static initial form. The other two use a default
    // PracticeState until FormShow sets them from state_.
    Lbl_Result = counterLabel("Lbl_Result", PracticeState::initialAnsweredCaption(), "green", {22, 14}, sheet_);
    Lbl_Not_Result = counterLabel("Lbl_Not_Result", PracticeState().unansweredCaption(), "red", {22, 33}, sheet_);
    LblTotal = counterLabel("LblTotal", PracticeState().totalCaption(), "black", {22, 52}, sheet_);
    struct Swatch {
        const char* name;
        QColor colour;
        int x;
        const char* text;
    };
    // The three swatches use the colours SheetButton uses for right, wrong and unanswered, placed
    // 64 px apart.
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
    // 100 px covers the counters and swatches, which end at y 93; generalPanel raises the height
    // to fit the buttons.
    sheet_->setMinimumHeight(100);
    ScrollBox1->setWidget(sheet_);
    // This must come after setWidget, which turns auto-fill on.
    sheet_->setAutoFillBackground(false); // the scroll area turned it on; the background shows through
    middle->addWidget(ScrollBox1);
    layout->addLayout(middle, 1);

    statusBar_ = common::publisherStatusBar(common::Config::load(common::program().AppPath), this);
    layout->addWidget(statusBar_);
}

bool TFrm_Problem::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ScrollBox1->viewport() && event->type() == QEvent::Resize) {
        // Keeps the background at the visible size, so its pixmap is scaled to the viewport rather
        // than to the whole sheet.
        sheetBackground_->setGeometry(ScrollBox1->viewport()->rect());
    }
    // The event is passed on, so the viewport still handles its own resize.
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
    // Restoring from minimised or hidden shows the window again; this guard stops the chapter
    // being rendered twice and the buttons being added twice.
    if (shown_) {
        return;
    }
    shown_ = true;
    common::centreOnScreen(this);
    FormShow();
}

void TFrm_Problem::FormShow() {
    // A long chapter's first questions show at once; the rest is built and added once they are in the page.
    common::reportErrors([this] {
        renderers::ChapterRenderer renderer(dm_);
        const QString first = renderer.renderChapter(chapter_.levelType, chapter_.treeId, kFirstScreenQuestions);
        // A null render ends only the lambda, so the sheet and counters below are still built.
        if (first.isNull()) {
            return;
        }
        // The whole chapter fitted into the first screen, so no second pass is needed.
        if (!renderer.stoppedEarly()) {
            pages::LoadPageHtml(wb1, first);
            return;
        }
        // The callback renders the whole chapter again with no limit. If that fails, the error is
        // reported and an empty string is returned.
        pages::LoadPageHtml(wb1, first, [this] {
            QString whole;
            common::reportErrors(
                [&] { whole = renderers::ChapterRenderer(dm_).renderChapter(chapter_.levelType, chapter_.treeId); });
            return whole;
        });
    });
    generalPanel(chapter_.problemCount);
    LblTotal->setText(state_.totalCaption());
    Lbl_Not_Result->setText(state_.unansweredCaption());
    for (QLabel* label : {Lbl_Not_Result, LblTotal, Lbl_Result}) {
        label->setFixedWidth(131);
    }
}

void TFrm_Problem::generalPanel(qint64 totalCount) {
    // Capped at 5,000 buttons. For example, 25 questions make five rows of buttons, with tops at
    // 110, 140, and so on up to 230.
    const qint64 count = sheetButtonCount(totalCount);
    int bottom = 100;
    buttons_.reserve(count);
    // n is an int, which is safe because count is at most 5,000.
    for (int n = 1; n <= count; ++n) {
        auto* button = new SheetButton(n, sheet_);
        button->move(answerSheetPosition(n, totalCount));
        button->show();
        // The lowest button edge sets the sheet's minimum height and the position of the notice
        // below the buttons.
        bottom = std::max(bottom, button->geometry().bottom());
        connect(button, &SheetButton::clicked, this, [this, n] { BtnOnclick(n); });
        buttons_.append(button);
    }
    // This happens only when the chapter's count exceeds 5,000. The notice goes 10 px below the
    // last button and the cap is logged.
    if (count < totalCount) {
        auto* notice = new QLabel(QStringLiteral("本章题号超过%1，答题卡只列出第1至%1题。").arg(count), sheet_);
        notice->setObjectName(QStringLiteral("Lbl_SheetCapped"));
        notice->setTextFormat(Qt::PlainText);
        notice->setWordWrap(true);
        notice->setGeometry(10, bottom + 10, 180, 40);
        notice->show();
        bottom += 50;
        common::WriteLog(
            QStringLiteral("答题卡只列出前%1题：章节%2的题号到%3").arg(count).arg(chapter_.treeId).arg(totalCount));
    }
    sheet_->setMinimumHeight(bottom + 20);
}

SheetButton* TFrm_Problem::sheetButton(qint64 n) const {
    // Numbers are 1-based. Zero, negatives and numbers above the cap give nullptr, so callers skip
    // the button but still update the state.
    return n >= 1 && n <= buttons_.size() ? buttons_.at(n - 1) : nullptr;
}

void TFrm_Problem::applyResult(qint64 questionNumber, const QString& result) {
    // The colour changes only when record reports a change; the counters are refreshed either way.
    if (state_.record(questionNumber, result)) {
        if (SheetButton* button = sheetButton(questionNumber)) {
            button->setColour(SheetButton::colourOf(state_.result(questionNumber)));
        }
    }
    showCounters();
}

void TFrm_Problem::showCounters() {
    Lbl_Result->setText(state_.answeredCaption());
    Lbl_Not_Result->setText(state_.unansweredCaption());
    Lbl_Result->setFixedWidth(131);
    Lbl_Not_Result->setFixedWidth(131);
}

void TFrm_Problem::updateAnswerSheet(qint64 questionNumber, qint64 levelId) {
    // The judgement is read from the page asynchronously; the state, sheet and history change only
    // when it arrives.
    pages::ReadJudgement(wb1, levelId, [this, questionNumber, levelId](const pages::PageJudgement& judgement) {
        applyResult(questionNumber, judgement.result);
        recordAnswer(levelId, judgement);
    });
}

void TFrm_Problem::recordAnswer(qint64 levelId, const pages::PageJudgement& judgement) {
    // The history must never get in the way of answering: a failed write is logged, not shown.
    try {
        history_.record({levelId, chapter_.levelType, chapter_.treeId, {}, false}, judgement);
    } catch (const std::exception& e) {
        common::WriteLog(QStringLiteral("练习记录未能保存：") + QString::fromUtf8(e.what()));
    }
}

void TFrm_Problem::BtnOnclick(int questionNumber) {
    // The page jumps to the question, and then the sheet marks its button and scrolls to it.
    pages::RunPageScript(wb1, pages::showpointScript(questionNumber));
    followQuestion(questionNumber);
}

void TFrm_Problem::followQuestion(qint64 questionNumber) {
    // Only one button is marked at a time; a followed_ with no button is skipped.
    if (SheetButton* old = sheetButton(followed_)) {
        old->setMarked(false);
    }
    followed_ = questionNumber;
    if (SheetButton* button = sheetButton(questionNumber)) {
        button->setMarked(true);
        // Scrolls with a 24 px vertical margin, so the marked button does not sit flush with the
        // edge.
        ScrollBox1->ensureWidgetVisible(button, 0, 24);
    }
}

void TFrm_Problem::imgMaxClick() {
    // A minimised window is restored, not maximised.
    if (isMaximized() || isMinimized()) {
        showNormal();
        common::SetRestingPicture(QStringLiteral("Max1.png"), imgMax_);
    } else {
        showMaximized();
        common::SetRestingPicture(QStringLiteral("max2.png"), imgMax_);
    }
}

void TFrm_Problem::handleCommand(const pages::PageCommand& command) {
    const qint64 levelId = command.levelId;
    // An exception from any command is passed to reportErrors instead of escaping the page's
    // callback.
    common::reportErrors([&] {
        switch (command.word) {
        case pages::CommandWord::Ctfk:
            toggleFavourite(levelId);
            break;
        case pages::CommandWord::Ctsc:
            // Error_Problem_Id names the question the opened form works on, so it is set before
            // the opener runs.
            Error_Problem_Id = QString::number(levelId);
            if (feedbackForm_) {
                feedbackForm_(this);
            }
            break;
        case pages::CommandWord::Note:
            openNotes(levelId);
            break;
        case pages::CommandWord::Stat:
            // The sheet update waits for the page, while following happens at once.
            updateAnswerSheet(command.questionNumber, levelId);
            followQuestion(command.questionNumber);
            break;
        case pages::CommandWord::Move:
            followQuestion(command.questionNumber);
            break;
        default:
            break;
        }
    });
}

void TFrm_Problem::toggleFavourite(qint64 levelId) {
    // One toggle per question at a time: clicks that arrive while the previous one is handled (its caption not yet
    // changed in the page) are dropped, or each would add a row of its own.
    auto claim = std::make_shared<PracticeState::FavouriteClaim>(state_.claimFavouriteToggle(levelId));
    if (!*claim) {
        return;
    }
    // The page answers asynchronously; the rest runs as an event of its own, outside the engine's callback, because
    // it shows boxes.
    const QString button = pages::elementId(pages::prefix::scbt, levelId);
    pages::ReadPageValue(wb1, button, [this, levelId, claim](const QString& caption) {
        // With this as the context object, the queued call is dropped if the window is deleted
        // first.
        QTimer::singleShot(0, this, [this, levelId, caption, claim] {
            common::reportErrors([&] { applyFavouriteToggle(levelId, caption); });
        });
    });
}

void TFrm_Problem::applyFavouriteToggle(qint64 levelId, const QString& caption) {
    const QString button = pages::elementId(pages::prefix::scbt, levelId);
    collections::CollectionStore store(dm_);
    // FavouriteToggle decides from the current caption. The first callback writes the new caption
    // into the page, and the second shows a message box.
    collections::FavouriteToggle::apply(
        store, {levelId, chapter_.levelType, chapter_.treeId}, caption,
        {[&](const QString& newCaption) { pages::WritePageValue(wb1, button, newCaption); },
         [this](const QString& message) {
             QMessageBox::information(this, QApplication::applicationDisplayName(), message);
         }});
}

void TFrm_Problem::openNotes(qint64 levelId) {
    Error_Problem_Id = QString::number(levelId);
    if (notesEditor_) {
        notesEditor_(this);
    }
    // The notes caption comes from a fresh count read after the opener returns; notes != 0 chooses
    // between the two captions.
    const qint64 notes = collections::CollectionStore(dm_).CountNotes(levelId);
    pages::WritePageValue(wb1, pages::elementId(pages::prefix::notes, levelId), pages::notesCaption(notes != 0));
}

} // namespace practice
