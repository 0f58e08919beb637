/*
 * The examination window: it lays out a title bar, a candidate card, the page view beside a
 * scrolling answer sheet, and a bottom bar of moves, clock and progress. On the first showing it
 * assembles the paper, builds the sheet grouped by section and loads page 1. Every move goes
 * through moveTo, which checks the section rules, loads the page and only then changes
 * currentPage_. Answer clicks arrive from the page as commands, are read back by a script and
 * recorded in a later event if the same page load is still on screen. Handing in stops the clock,
 * scores the paper, shows the score report modally and reloads the current page as a review.
 */
#include "mockexam/untPeopleMachineMain.h"

#include "common/ErrorReport.h"
#include "common/FramelessWindow.h"
#include "common/Log.h"
#include "common/PictureButton.h"
#include "common/Program.h"
#include "common/WindowBars.h"
#include "common/uMessageBox.h"
#include "mockexam/ExamClock.h"
#include "mockexam/PaperAssembly.h"
#include "mockexam/Scoring.h"
#include "mockexam/UntKnowledge.h"
#include "pages/PageTemplate.h"
#include "pages/PageView.h"
#include "store/unt_DmQx.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QProcess>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QSet>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace mockexam {

// A QPointer, so it turns null when the window deletes itself on close; each new window overwrites
// it in its constructor.
QPointer<TFrm_PeopleMachineMain> TFrm_PeopleMachineMain::current_;

namespace {

// Plain-text format keeps card texts and section titles from being read as rich text.
QLabel* label(const char* name, const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    return l;
}

// Six buttons a row under each section's title.
constexpr int kSheetTop = 80;
// Button k of a section sits at column k % 6 and row k / 6: for k = 7, x = 1 * 34 + 14 = 48 and y
// = section top + 1 * 32. kSheetTop leaves room for the legend drawn at y = 20.
constexpr int kButtonsPerRow = 6;
constexpr int kColumnPitch = 34;
constexpr int kRowPitch = 32;
constexpr int kTitleHeight = 22;
constexpr int kSectionGap = 24;

// The candidate's answer and the page's judgement of page n, as a pair.
QString readAnswerScript(qint64 page) {
    // Builds a script that returns a two-element array: the value attributes of the page's
    // user-answer and result elements, or null where an element is missing. The ids go through
    // jsStringLiteral so they are embedded as quoted JavaScript strings; handleCommand drops any
    // reply that is not a list of two.
    QString script = QStringLiteral("(function(){function v(id){var e=document.getElementById(id);"
                                    "return e?e.getAttribute(\"value\"):null;}return [v(");
    script += pages::jsStringLiteral(pages::elementId(pages::prefix::userAnswer, page));
    script += QStringLiteral("),v(");
    script += pages::jsStringLiteral(pages::elementId(pages::prefix::result, page));
    script += QStringLiteral(")];})()");
    return script;
}

} // namespace

// Each sheet button gets the object name "Dy_panel" plus its page number and a fixed 30×28 size;
// the page number is kept for sheetButton lookups.
ExamSheetButton::ExamSheetButton(qint64 page, const QString& serial, QWidget* parent)
    : ColourButton(serial, QStringLiteral("Dy_panel%1").arg(page), QSize(30, 28), parent), page_(page) {}

// paper_ works on the same connection as dm; the clock is a child of the window, so it is
// destroyed with it.
TFrm_PeopleMachineMain::TFrm_PeopleMachineMain(store::TDm_Sqlite& dm, PaperLevel level, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), dm_(dm), level_(level), paper_(dm.connection()),
      clock_(new ExamClock(this)) {
    setObjectName(QStringLiteral("Frm_PeopleMachineMain"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("人机对话"));
    resize(1070, 727);
    // Without a window manager (a kiosk session) maximising does nothing: cover the screen ourselves.
    if (const QScreen* where = QGuiApplication::primaryScreen()) {
        setGeometry(where->availableGeometry());
    }
    // The geometry is set first so the window already covers the available area when the maximise
    // request has no effect.
    setWindowState(Qt::WindowMaximized);
    buildFrame();
    // The view is told the three command words that handleCommand acts on.
    wb1->setAcceptedCommands({pages::CommandWord::Scbt, pages::CommandWord::Next, pages::CommandWord::Prev});
    connect(wb1, &pages::PageView::commandReceived, this, &TFrm_PeopleMachineMain::handleCommand);
    connect(wb1, &pages::PageView::pageLoaded, this, &TFrm_PeopleMachineMain::wb1DocumentComplete);
    connect(clock_, &ExamClock::minutesLeftChanged, this, &TFrm_PeopleMachineMain::minuteElapsed);
    // The clock's end goes to the same handler as the hand-in button, so the handedIn_ guard there
    // covers both.
    connect(clock_, &ExamClock::expired, this, &TFrm_PeopleMachineMain::btn5Click);
    current_ = this;
    // The examination time runs from the window's creation.
    clock_->start();
}

TFrm_PeopleMachineMain::~TFrm_PeopleMachineMain() = default;

TFrm_PeopleMachineMain* TFrm_PeopleMachineMain::current() {
    return current_.data();
}

void TFrm_PeopleMachineMain::buildFrame() {
    const QString images = common::program().AppPath + QStringLiteral("images/");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* pnl1 = new common::DragBar(QStringLiteral("pnl1"), 27, this);
    pnl1->setAttribute(Qt::WA_StyledBackground);
    pnl1->setStyleSheet(QStringLiteral("QWidget#pnl1{background:#1f5fa8;}"));
    auto* edges = new common::RightEdgeLayout(pnl1, 1070);
    auto* caption = label("lbl_Caption", QStringLiteral("人机对话"), pnl1);
    caption->setGeometry(10, 4, 300, 19);
    caption->setStyleSheet(QStringLiteral("color:white;font-weight:bold;font-size:13px;"));
    // Transparent for the mouse, so a drag that starts on the caption reaches the drag bar beneath
    // it.
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* img2 = new common::PictureButton(QStringLiteral("img2"), pnl1);
    img2->setGeometry(1070 - 30, 2, 27, 22);
    img2->setPixmap(QPixmap(images + QStringLiteral("imgClose_1.png")));
    edges->pin(img2);
    // This closes without scoring; closeEvent stops the clock and the window frees itself.
    connect(img2, &common::PictureButton::clicked, this, &QWidget::close);
    layout->addWidget(pnl1);

    auto* pnl7 = new QWidget(this);
    pnl7->setObjectName(QStringLiteral("pnl7"));
    pnl7->setFixedHeight(88);
    pnl7->setAutoFillBackground(true);
    pnl7->setStyleSheet(QStringLiteral("QWidget#pnl7{background:#fff8dc;} QLabel{font-size:14px;}"));
    struct Card {
        const char* name;
        const char* text;
        int x, y;
    };
    // The card's texts are fixed UTF-8 literals, converted with fromUtf8.
    for (const Card& c :
         {Card{"Label4", "所在教室：01教室", 40, 16}, Card{"Label5", "姓名：测试考生 ", 300, 16},
          Card{"Label6", "当前场次：XX大学考场 ", 560, 16}, Card{"Label7", "准考证号：0000001 ", 40, 52},
          Card{"Label10", "包括专业：测试专业", 300, 52}, Card{"Label11", "座位号：0001号", 560, 52}}) {
        label(c.name, QString::fromUtf8(c.text), pnl7)->move(c.x, c.y);
    }
    layout->addWidget(pnl7);

    auto* middle = new QHBoxLayout;
    middle->setSpacing(0);
    auto* pnl6 = new QWidget(this);
    pnl6->setObjectName(QStringLiteral("pnl6"));
    auto* pageLayout = new QHBoxLayout(pnl6);
    pageLayout->setContentsMargins(20, 0, 20, 0);
    wb1 = new pages::PageView(common::program().AppPath, pnl6);
    wb1->setObjectName(QStringLiteral("wb1"));
    pageLayout->addWidget(wb1);
    middle->addWidget(pnl6, 1);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    // The sheet's 219 px are the buttons' room: the scroll bar comes beside them, so six buttons a row stay whole.
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    // Six buttons need 5 * 34 + 14 + 30 = 214 px, which fits in the 219; the scroll bar's extent
    // is added on top so it never covers the last column.
    ScrollBox1->setFixedWidth(219 + ScrollBox1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ScrollBox1));
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox1->setWidgetResizable(true);
    // The sheet uses absolute positions; since the scroll area resizes its widget, the scrolled
    // height comes from the sheet's minimum height.
    sheet_ = new QWidget;
    sheet_->setObjectName(QStringLiteral("AnswerSheet"));
    struct Swatch {
        const char* panel;
        const char* caption;
        QColor colour;
        const char* text;
        int x;
    };
    // Legend: swatch at x, its caption 24 px to the right, for the three sheet colours.
    for (const Swatch& s : {Swatch{"pnl3", "Lbl_right", ExamSheetButton::answeredColour(), "已答", 10},
                            Swatch{"pnl4", "Lbl_Error", ExamSheetButton::currentColour(), "在答", 75},
                            Swatch{"pnl5", "label3", ExamSheetButton::unansweredColour(), "未答", 140}}) {
        auto* swatch = new QLabel(sheet_);
        swatch->setObjectName(QString::fromLatin1(s.panel));
        swatch->setGeometry(s.x, 20, 20, 17);
        swatch->setStyleSheet(QStringLiteral("background:%1;border:1px solid #8aa6c1;").arg(s.colour.name()));
        auto* text = label(s.caption, QString::fromUtf8(s.text), sheet_);
        text->setGeometry(s.x + 24, 20, 40, 17);
        text->setStyleSheet(QStringLiteral("font-weight:bold;"));
    }
    // The first two captions are kept so PaintRightWrong can relabel them as right and wrong.
    Lbl_right = sheet_->findChild<QLabel*>(QStringLiteral("Lbl_right"));
    Lbl_Error = sheet_->findChild<QLabel*>(QStringLiteral("Lbl_Error"));
    // Only the legend's height until buildAnswerSheet adds the sections.
    sheet_->setMinimumHeight(kSheetTop);
    ScrollBox1->setWidget(sheet_);
    middle->addWidget(ScrollBox1);
    layout->addLayout(middle, 1);
    layout->addWidget(buildBottom());
}

QWidget* TFrm_PeopleMachineMain::buildBottom() {
    const QString images = common::program().AppPath + QStringLiteral("images/");
    auto* pnl8 = new QWidget(this);
    pnl8->setObjectName(QStringLiteral("pnl8"));
    pnl8->setFixedHeight(175);
    // Each picture button loads the image named after itself with the "_1.jpg" suffix from the
    // images folder.
    auto button = [&](const char* name, int left) {
        auto* b = new common::PictureButton(QString::fromLatin1(name), pnl8);
        b->setGeometry(left, 23, 113, 45);
        b->setPixmap(QPixmap(images + QString::fromLatin1(name) + QStringLiteral("_1.jpg")));
        common::swapPicturesWithMouse(b, QStringLiteral("_1.jpg"));
        return b;
    };
    btn_Prev = button("btn_Prev", 30);
    btn_Next = button("btn_Next", 172);
    btn3 = button("btn3", 320);
    btn5 = button("btn5", 474);
    // Starts disabled for page 1; PaintAnswerSheet later sets both move buttons from the review
    // filter.
    btn_Prev->setEnabled(false);
    connect(btn_Prev, &common::PictureButton::clicked, this, &TFrm_PeopleMachineMain::btn_PrevClick);
    connect(btn_Next, &common::PictureButton::clicked, this, &TFrm_PeopleMachineMain::btn_NextClick);
    connect(btn3, &common::PictureButton::clicked, this, &TFrm_PeopleMachineMain::btn3Click);
    connect(btn5, &common::PictureButton::clicked, this, &TFrm_PeopleMachineMain::btn5Click);
    chkOnlyWrong = new QCheckBox(QStringLiteral("只看错题"), pnl8);
    chkOnlyWrong->setObjectName(QStringLiteral("chkOnlyWrong"));
    chkOnlyWrong->setGeometry(620, 33, 120, 25);
    chkOnlyWrong->setStyleSheet(QStringLiteral("font-size:14px;font-weight:bold;"));
    chkOnlyWrong->setToolTip(QStringLiteral("翻页和答题卡只到答错和未答的题目"));
    // Hidden until btn5Click shows it after the hand-in; setOnlyWrong also ignores it before then.
    chkOnlyWrong->hide();
    connect(chkOnlyWrong, &QCheckBox::toggled, this, &TFrm_PeopleMachineMain::setOnlyWrong);

    auto* lbl5 = label("lbl5", QStringLiteral("考试总时间是120分钟，剩余时间是："), pnl8);
    lbl5->move(30, 108);
    Label9 = label("Label9", QString::number(ExamClock::kExamMinutes), pnl8);
    Label9->setGeometry(262, 108, 32, 17);
    Label9->setStyleSheet(QStringLiteral("color:red;font-weight:bold;"));
    label("lbl6", QStringLiteral("分钟"), pnl8)->move(296, 108);
    label("lbl8", QStringLiteral("总题数："), pnl8)->move(360, 108);
    ProgressBar1 = new QProgressBar(pnl8);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(420, 105, 205, 21);
    // A range of 0 to 0 would show the bar as busy.
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setTextVisible(false);
    Lbl_Curr_Total = label("Lbl_Curr_Total", QStringLiteral("0"), pnl8);
    Lbl_Curr_Total->setGeometry(632, 108, 40, 17);
    Lbl_Curr_Total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Lbl_Total = label("Lbl_Total", QStringLiteral("/0"), pnl8);
    Lbl_Total->setGeometry(674, 108, 60, 17);
    return pnl8;
}

void TFrm_PeopleMachineMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // FormShow runs only on the first showing, so showing the window again does not assemble a
    // second paper.
    if (shown_) {
        return;
    }
    shown_ = true;
    FormShow();
}

void TFrm_PeopleMachineMain::closeEvent(QCloseEvent* event) {
    // Closing ends the examination without a score; the clock dies with the window.
    clock_->stop();
    QWidget::closeEvent(event);
}

// If assembly throws, reportErrors returns false and nothing more happens: no sheet, no page. An
// incomplete paper only brings a notice, then the examination goes on.
void TFrm_PeopleMachineMain::FormShow() {
    bool filled = true;
    const bool assembled = common::reportErrors([&] {
        if (assemble_) {
            assemble_();
        } else {
            filled = PaperAssembly(dm_.connection()).AssemblePaper(level_).filled;
        }
    });
    if (!assembled) {
        return;
    }
    if (!filled) {
        common::InfoDlg(paperNotFilledText());
    }
    common::reportErrors([this] {
        buildAnswerSheet();
        currentPage_ = 1;
        // The bar's maximum is the page count clamped to 1..INT_MAX: a paper of 0 pages gives 1,
        // keeping the bar from showing as busy.
        const qint64 pages = paper_.pageCount();
        Lbl_Total->setText(QStringLiteral("/") + QString::number(pages));
        ProgressBar1->setMaximum(static_cast<int>(std::clamp<qint64>(pages, 1, std::numeric_limits<int>::max())));
        showAnswered(paper_.answeredCount());
        ShowExamPage(1);
        // These reset the hand-in and section-rule state before the first paint, so the sheet
        // starts with the current page in red.
        handedIn_ = false;
        rightWrongShown_ = false;
        rules_.reset();
        PaintAnswerSheet();
    });
}

// The sections in the order of the section list, each under its title, its pages in paper order. Pages of a type
// that the list lacks still get their buttons, under no title, so every page stays reachable.
void TFrm_PeopleMachineMain::buildAnswerSheet() {
    // Sections start in the listed order; for each of the four paper types that no listed section
    // maps to, a section with an empty title is appended.
    const QList<SheetRow> rows = paper_.sheetRows();
    QList<SectionTitle> sections = paper_.sectionTitles(level_);
    QSet<qint64> listed;
    for (const SectionTitle& s : sections) {
        listed.insert(paperTypeOfSection(s.subjectTypeId));
    }
    for (const qint64 type : {PaperType::Single, PaperType::Multiple, PaperType::SharedSub, PaperType::CaseSub}) {
        if (!listed.contains(type)) {
            sections.append({type == PaperType::SharedSub ? 3 : type == PaperType::CaseSub ? 7 : type, QString()});
        }
    }
    int y = kSheetTop;
    QSet<qint64> placed;
    for (const SectionTitle& section : sections) {
        const qint64 type = paperTypeOfSection(section.subjectTypeId);
        // A type of 0 is skipped, and each type is placed once, so two sections mapping to the
        // same type do not give duplicate buttons.
        if (type == 0 || placed.contains(type)) {
            continue;
        }
        placed.insert(type);
        QList<SheetRow> pages;
        for (const SheetRow& r : rows) {
            if (r.paperType == type) {
                pages.append(r);
            }
        }
        // A type with no pages gets neither a title nor any space.
        if (pages.isEmpty()) {
            continue;
        }
        auto* title = label("Lbl_SectionTitle", section.title, sheet_);
        title->setGeometry(14, y, 190, kTitleHeight);
        title->setStyleSheet(QStringLiteral("color:palette(window-text);font-weight:bold;"));
        title->show();
        y += kTitleHeight + 4;
        for (qsizetype k = 0; k < pages.size(); ++k) {
            // Buttons are kept in buttons_ by page; sheetButton returns null for a page that has
            // none.
            auto* b = new ExamSheetButton(pages[k].page, pages[k].serial, sheet_);
            b->move(static_cast<int>(k % kButtonsPerRow) * kColumnPitch + 14,
                    y + static_cast<int>(k / kButtonsPerRow) * kRowPitch);
            b->show();
            const qint64 page = pages[k].page;
            connect(b, &ExamSheetButton::clicked, this, [this, page] { sheetButtonClick(page); });
            buttons_.insert(page, b);
        }
        // Adds the section's rows, rounded up: 13 pages give (13 + 5) / 6 = 3 rows, so y grows by
        // 96 + 24.
        y += static_cast<int>((pages.size() + kButtonsPerRow - 1) / kButtonsPerRow) * kRowPitch + kSectionGap;
    }
    sheet_->setMinimumHeight(y + 20);
}

// Returns false, leaving currentPage_ and the view unchanged, when the content cannot be read or
// there is none. loadSerial_ grows only when a page is really loaded, which voids answer reads
// still pending from the previous page.
bool TFrm_PeopleMachineMain::ShowExamPage(qint64 page) {
    std::optional<QString> content;
    try {
        content = paper_.pageContent(page, handedIn_);
    } catch (const std::exception& e) {
        // A page that cannot be fetched leaves the page on screen, without a message.
        common::WriteLog(QStringLiteral("试题页读取失败：") + QString::fromUtf8(e.what()));
        return false;
    }
    if (!content) {
        return false;
    }
    ++loadSerial_;
    pages::LoadExamPageHtml(wb1, *content);
    return true;
}

QString TFrm_PeopleMachineMain::paperNotFilledText() {
    return QStringLiteral("题库中的试题不足以组成一份完整的试卷，本次考试的题目比正式考试少。");
}

void TFrm_PeopleMachineMain::btn_NextClick() {
    step(1);
}

void TFrm_PeopleMachineMain::btn_PrevClick() {
    step(-1);
}

// Outside only-wrong review a step is simply ±1 and moveTo decides whether it can happen; in that
// review the filter picks the target, and no target means no move.
void TFrm_PeopleMachineMain::step(int direction) {
    if (!review_.onlyWrong()) {
        moveTo(currentPage_ + direction, MoveKind::Step);
        return;
    }
    std::optional<qint64> target;
    if (common::reportErrors([&] { target = review_.step(paper_.sheetRows(), currentPage_, direction); }) && target) {
        moveTo(*target, MoveKind::Step);
    }
}

void TFrm_PeopleMachineMain::sheetButtonClick(qint64 page) {
    // The sheet's buttons of the pages the review leaves out are disabled.
    if (const ExamSheetButton* b = sheetButton(page); b && !b->isEnabled()) {
        return;
    }
    moveTo(page, MoveKind::Sheet);
}

// The section rules come first, then the load; currentPage_ changes only after a successful load,
// so a refused or failed move leaves everything as it was.
void TFrm_PeopleMachineMain::moveTo(qint64 target, MoveKind kind) {
    if (!CheckSectionMove(currentPage_, target)) {
        common::InfoDlg(SectionRules::refusalText());
        return;
    }
    if (!ShowExamPage(target)) {
        return;
    }
    currentPage_ = target;
    // In review an answer-sheet click keeps the right/wrong colours of the score report.
    if (kind == MoveKind::Step || !handedIn_) {
        PaintAnswerSheet();
    } else {
        refreshMoves();
    }
}

// A failure reading the section counts is reported and counts as a refusal, so moveTo then shows
// the refusal text as well.
bool TFrm_PeopleMachineMain::CheckSectionMove(qint64 from, qint64 to) {
    SectionCounts counts;
    if (!common::reportErrors([&] { counts = paper_.sectionCounts(); })) {
        return false;
    }
    const MoveDecision decision = rules_.check(from, to, counts);
    // Every notice of the decision is shown, whether the move is allowed or not.
    for (const SectionNotice notice : decision.notices) {
        common::InfoDlg(SectionRules::noticeText(notice));
    }
    return decision.allowed;
}

// Move buttons are set first, then every page's colour from its state; on a read error the sheet
// keeps its old colours and the error only goes to the log.
void TFrm_PeopleMachineMain::PaintAnswerSheet() {
    try {
        const QList<SheetRow> pages = paper_.sheetRows();
        enableMoves(pages);
        for (const SheetRow& row : pages) {
            if (ExamSheetButton* b = sheetButton(row.page)) {
                b->setColour(sheetColour(row.state));
            }
        }
    } catch (const std::exception& e) {
        common::WriteLog(QStringLiteral("答题卡刷新失败：") + QString::fromUtf8(e.what()));
        return;
    }
    // Once the sheet shows right and wrong, red means wrong and no longer marks the current page.
    if (ExamSheetButton* b = sheetButton(currentPage_); b && !rightWrongShown_) {
        b->setColour(ExamSheetButton::currentColour());
    }
}

// The move buttons and the sheet's buttons lead only to pages the review visits.
void TFrm_PeopleMachineMain::enableMoves(const QList<SheetRow>& pages) {
    // A direction is enabled only while the review filter finds a page to step to from the current
    // one.
    btn_Next->setEnabled(review_.step(pages, currentPage_, 1).has_value());
    btn_Prev->setEnabled(review_.step(pages, currentPage_, -1).has_value());
    for (const SheetRow& row : pages) {
        if (ExamSheetButton* b = sheetButton(row.page)) {
            b->setEnabled(review_.visits(row));
        }
    }
}

void TFrm_PeopleMachineMain::refreshMoves() {
    try {
        enableMoves(paper_.sheetRows());
    } catch (const std::exception& e) {
        common::WriteLog(QStringLiteral("答题卡刷新失败：") + QString::fromUtf8(e.what()));
    }
}

void TFrm_PeopleMachineMain::setOnlyWrong(bool on) {
    // The filter turns on only after the hand-in, whatever the check box says.
    review_.setOnlyWrong(on && handedIn_);
    refreshMoves();
}

// Before PaintRightWrong a wrong answer looks like a right one (both green), so the sheet shows
// only answered and unanswered; afterwards wrong turns red.
QColor TFrm_PeopleMachineMain::sheetColour(qint64 state) const {
    if (state == AnswerState::Right) {
        return ExamSheetButton::answeredColour();
    }
    if (state == AnswerState::Wrong) {
        return rightWrongShown_ ? ExamSheetButton::currentColour() : ExamSheetButton::answeredColour();
    }
    return ExamSheetButton::unansweredColour();
}

// An answer click on the page on screen. During review nothing is recorded (the view has already refused the
// command address, so the review page stays); a click from a page the candidate has already left is dropped rather
// than written onto the current page's row.
void TFrm_PeopleMachineMain::handleCommand(const pages::PageCommand& command) {
    // The keys' next and previous are the move buttons, under the same rules, while those buttons can be clicked.
    if (command.questionNumber == currentPage_ && command.word == pages::CommandWord::Next && btn_Next->isEnabled()) {
        btn_NextClick();
        return;
    }
    if (command.questionNumber == currentPage_ && command.word == pages::CommandWord::Prev && btn_Prev->isEnabled()) {
        btn_PrevClick();
        return;
    }
    if (command.word != pages::CommandWord::Scbt || handedIn_ || command.questionNumber != currentPage_) {
        return;
    }
    const qint64 page = currentPage_;
    // The page and load serial are captured now and compared again in the deferred step, so a
    // reply that arrives after a move is dropped.
    const quint64 serial = loadSerial_;
    pages::RunPageScript(wb1, readAnswerScript(page), [this, page, serial](const QVariant& values) {
        const QVariantList v = values.toList();
        if (v.size() != 2) {
            return;
        }
        // The answer is upper-cased before it is stored; the verdict is passed on as it is.
        const QString answer = v.at(0).toString().toUpper();
        const QString result = v.at(1).toString();
        // Handled as an event of its own: storing may show the error box, never inside the engine's callback.
        QTimer::singleShot(0, this, [this, page, serial, answer, result] {
            if (!handedIn_ && currentPage_ == page && loadSerial_ == serial) {
                recordAnswer(page, answer, result);
            }
        });
    });
}

// Only the verdicts "right" and "error" are recorded. When RecordAnswer returns nothing, neither
// the sheet nor the count changes; the button turns green only for a state other than unanswered.
void TFrm_PeopleMachineMain::recordAnswer(qint64 page, const QString& answer, const QString& result) {
    // The page judges every click before it sends it; a page that has not judged (a click that reached it before its
    // scripts) has nothing to record.
    if (result != u"right" && result != u"error") {
        return;
    }
    common::reportErrors([&] {
        const std::optional<ExamPaper::Recorded> recorded = paper_.RecordAnswer(page, answer, result);
        if (!recorded) {
            return;
        }
        if (recorded->state != AnswerState::Unanswered) {
            if (ExamSheetButton* b = sheetButton(page)) {
                b->setColour(ExamSheetButton::answeredColour());
            }
        }
        showAnswered(recorded->answered);
    });
}

void TFrm_PeopleMachineMain::showAnswered(qint64 answered) {
    Lbl_Curr_Total->setText(QString::number(answered));
    // The value is capped at the bar's maximum, so a count above the page count cannot overflow
    // the bar.
    ProgressBar1->setValue(static_cast<int>(std::min<qint64>(answered, ProgressBar1->maximum())));
}

// After hand-in every answer block of a loaded page opens.
void TFrm_PeopleMachineMain::wb1DocumentComplete() {
    if (handedIn_) {
        // The reload at the end of btn5Click comes through here, so the page on screen opens its
        // answers too.
        pages::RunPageScript(wb1, pages::showallanswerScript());
    }
}

void TFrm_PeopleMachineMain::minuteElapsed(int minutesLeft) {
    Label9->setText(QString::number(minutesLeft));
}

void TFrm_PeopleMachineMain::btn3Click() {
    // An empty program path or a failed start both end in the same message.
    const QString program = calculatorProgram(common::program().AppPath);
    if (program.isEmpty() || !QProcess::startDetached(program, {})) {
        common::InfoDlg(QStringLiteral("没有找到计算器程序，请使用您自己的计算器。"));
    }
}

void TFrm_PeopleMachineMain::btn5Click() {
    if (handedIn_) {
        common::InfoDlg(QStringLiteral("已交卷，不允许重复交卷！"));
        return;
    }
    // The paper counts as handed in from the moment scoring starts and the clock stops with it, so neither the
    // clock's end nor the button can score it a second time, and no answer is taken any more.
    handedIn_ = true;
    // Kept so a failed scoring restarts only a clock that was running; a clock that had already
    // stopped stays stopped.
    const bool clockWasRunning = clock_->isRunning();
    clock_->stop();
    if (!common::reportErrors([this] { Scoring(dm_).ScorePaper(level_); })) {
        // Nothing was written: the examination goes on, and the candidate may hand in again.
        handedIn_ = false;
        if (clockWasRunning) {
            clock_->start();
        }
        return;
    }
    {
        // The report lives in this block: exec runs it modally, and its review request repaints
        // the sheet while it is open. It is destroyed before the review controls appear.
        TFrm_Knowledge report(dm_.connection(), this);
        connect(&report, &TFrm_Knowledge::answerSheetReviewRequested, this, &TFrm_PeopleMachineMain::PaintRightWrong);
        report.exec();
    }
    chkOnlyWrong->show();
    // Reloads the current page with handedIn_ set, so its content is fetched in review form and
    // wb1DocumentComplete opens its answers.
    ShowExamPage(currentPage_);
    // Emitted after the report has closed, for a hand-in by the button or by the clock.
    Q_EMIT examinationHandedIn();
}

void TFrm_PeopleMachineMain::PaintRightWrong() {
    // The flag is set before painting so sheetColour turns wrong answers red and the current page
    // is no longer overpainted in red.
    rightWrongShown_ = true;
    PaintAnswerSheet();
    Lbl_right->setText(QStringLiteral("正确"));
    Lbl_Error->setText(QStringLiteral("错误"));
}

} // namespace mockexam
