/*
 * A modal, frameless score dialog with two tabs: the sections of the latest scoring and the
 * examination history. The constructor lays out fixed-geometry bands: a title bar holding the
 * close picture and the tabs, a stacked page area with the score grid and the history page, and a
 * bottom bar with the review button. Each time the dialog is shown it is centred and FormShow
 * reloads both pages from the database. The review button and the close picture both emit
 * answerSheetReviewRequested and then accept the dialog.
 */
#include "mockexam/UntKnowledge.h"

#include "common/ErrorReport.h"
#include "common/FramelessWindow.h"
#include "common/PictureButton.h"
#include "common/Program.h"
#include "mockexam/ExamHistory.h"
#include "store/Connection.h"
#include "store/SqlText.h"

#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QGraphicsLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableWidget>
#include <QValueAxis>

#include <algorithm>

namespace mockexam {

namespace {

// The dialog's height is the sum of the three bands: 34 + 209 + 44 = 287 pixels.
constexpr int kWidth = 553;
constexpr int kTopHeight = 34;
constexpr int kGridHeight = 209;
constexpr int kBottomHeight = 44;
constexpr int kHistoryListWidth = 236;

// The order matches the columns of the select in showScores, so a column index is also the index
// of its value in a result row.
enum Column { SubjectTypeId, Title, Questions, Right, ScoreTotal, Score, Accuracy, ColumnCount };

// 'g' with 15 significant digits drops trailing zeros, so 24.0 shows as 24 and 36.16 as 36.16; a
// null value leaves the cell empty.
QString number(const QVariant& value) {
    // Scores keep their two decimals only where they have them: 36.16, 24.
    return value.isNull() ? QString() : QString::number(value.toDouble(), 'g', 15);
}

QString levelName(PaperLevel level) {
    return level == PaperLevel::FullSenior ? QStringLiteral("正高级") : QStringLiteral("副高级");
}

// The program's own names of the sections: the bank's titles are data and are not shown as tool tips.
QString sectionName(qint64 subjectTypeId) {
    // Any id other than 1, 2 and 3 is named as case analysis.
    switch (subjectTypeId) {
    case 1:
        return QStringLiteral("单选题");
    case 2:
        return QStringLiteral("多选题");
    case 3:
        return QStringLiteral("共用题干单选题");
    default:
        return QStringLiteral("案例分析题");
    }
}

void styleTable(QTableWidget* table) {
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->setVisible(false);
}

QFont chartFont(const QFont& base, int pointSize) {
    QFont f = base;
    f.setPointSize(pointSize);
    return f;
}

} // namespace

TFrm_Knowledge::TFrm_Knowledge(store::Connection& db, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), db_(db) {
    setObjectName(QStringLiteral("Frm_Knowledge"));
    setWindowTitle(QStringLiteral("考试成绩"));
    setModal(true);
    setFixedSize(kWidth, kTopHeight + kGridHeight + kBottomHeight);

    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("rzpnlTop"));
    top->setGeometry(0, 0, kWidth, kTopHeight);
    top->setAutoFillBackground(true);
    QPalette topPalette = top->palette();
    topPalette.setColor(QPalette::Window, QColor(0x2a, 0x6c, 0xb0));
    top->setPalette(topPalette);
    auto* title = new QLabel(QStringLiteral("考试成绩"), top);
    title->setGeometry(10, 0, 80, kTopHeight);
    title->setStyleSheet(QStringLiteral("color: white; font-weight: bold; font-size: 14px;"));
    imgClose = new common::PictureButton(QStringLiteral("imgClose"), top);
    imgClose->setGeometry(kWidth - 27, 0, 27, 22);
    // The notice box's close picture, which lives beside the other notice pictures.
    imgClose->setPixmap(QPixmap(common::program().AppPath + QStringLiteral("Images/MsgClose.png")));
    imgClose->setCursor(Qt::PointingHandCursor);
    connect(imgClose, &common::PictureButton::clicked, this, &TFrm_Knowledge::imgCloseClick);

    // The tabs hang from the title bar, so this examination's grid keeps its whole height.
    tabReport = new QTabBar(top);
    tabReport->setObjectName(QStringLiteral("tabReport"));
    tabReport->addTab(QStringLiteral("本次成绩"));
    tabReport->addTab(QStringLiteral("历史成绩"));
    tabReport->setDrawBase(false);
    tabReport->setExpanding(false);
    tabReport->setStyleSheet(QStringLiteral(
        "QTabBar::tab{color:white;background:transparent;padding:3px 14px;margin-right:2px;font-size:13px;"
        "border-top-left-radius:4px;border-top-right-radius:4px;}"
        "QTabBar::tab:selected{background:white;color:#1f4f86;font-weight:bold;}"
        "QTabBar::tab:hover:!selected{background:#3d7fc2;}"));
    // y = 34 - 26 = 8 puts the tabs' bottom edge on the title bar's bottom edge.
    tabReport->setGeometry(96, kTopHeight - 26, 240, 26);

    pagesReport = new QStackedWidget(this);
    pagesReport->setObjectName(QStringLiteral("pagesReport"));
    pagesReport->setGeometry(0, kTopHeight, kWidth, kGridHeight);
    // The tab index is the page index, so the grid must be added first (0) and the history page
    // second (1).
    connect(tabReport, &QTabBar::currentChanged, pagesReport, &QStackedWidget::setCurrentIndex);

    RzDBGrid1 = new QTableWidget(0, ColumnCount, pagesReport);
    RzDBGrid1->setObjectName(QStringLiteral("RzDBGrid1"));
    RzDBGrid1->setHorizontalHeaderLabels({QStringLiteral("科目ID"), QStringLiteral("题型名称"),
                                          QStringLiteral("试题数目"), QStringLiteral("答对数目"),
                                          QStringLiteral("总分"), QStringLiteral("得分"), QStringLiteral("正确率")});
    RzDBGrid1->setColumnHidden(SubjectTypeId, true);
    styleTable(RzDBGrid1);
    RzDBGrid1->horizontalHeader()->setStretchLastSection(true);
    RzDBGrid1->setColumnWidth(Title, 160);
    // Questions through Score get 72 pixels each; Accuracy, the last column, stretches to fill the
    // rest.
    for (int c = Questions; c < Accuracy; ++c) {
        RzDBGrid1->setColumnWidth(c, 72);
    }
    pagesReport->addWidget(RzDBGrid1);
    pagesReport->addWidget(buildHistoryPage());

    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("pnlBottom"));
    bottom->setGeometry(0, kTopHeight + kGridHeight, kWidth, kBottomHeight);
    // Tinted like the title bar, so the report stands apart from the grey window under it.
    bottom->setAttribute(Qt::WA_StyledBackground);
    bottom->setStyleSheet(QStringLiteral("QWidget#pnlBottom{background:#dfeaf6;border-top:1px solid #b3c9e2;}"));
    SpeedButton1 = new QPushButton(QStringLiteral("查看试卷答题情况"), bottom);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    // Centred in the bar: x = (553 - 225) / 2 = 164, y = (44 - 33) / 2 = 5.
    SpeedButton1->setGeometry((kWidth - 225) / 2, (kBottomHeight - 33) / 2, 225, 33);
    connect(SpeedButton1, &QPushButton::clicked, this, &TFrm_Knowledge::SpeedButton1Click);
}

QWidget* TFrm_Knowledge::buildHistoryPage() {
    auto* page = new QWidget(pagesReport);
    page->setObjectName(QStringLiteral("pnlHistory"));
    grdHistory = new QTableWidget(0, 3, page);
    grdHistory->setObjectName(QStringLiteral("grdHistory"));
    grdHistory->setGeometry(0, 0, kHistoryListWidth, kGridHeight);
    grdHistory->setHorizontalHeaderLabels({QStringLiteral("交卷时间"), QStringLiteral("试卷"), QStringLiteral("总分")});
    styleTable(grdHistory);
    grdHistory->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QHeaderView* header = grdHistory->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Fixed);
    // The time and paper columns are sized to a sample text plus a 14-pixel margin, and the total
    // column takes whatever is left of the 236-pixel list.
    header->setSectionResizeMode(2, QHeaderView::Stretch);
    const QFontMetrics metrics(grdHistory->font());
    grdHistory->setColumnWidth(0, metrics.horizontalAdvance(QStringLiteral("0000-00-00 00:00")) + 14);
    grdHistory->setColumnWidth(1, metrics.horizontalAdvance(QStringLiteral("副高级")) + 14);

    chtHistory = new QChartView(page);
    chtHistory->setObjectName(QStringLiteral("chtHistory"));
    chtHistory->setGeometry(kHistoryListWidth, 0, kWidth - kHistoryListWidth, kGridHeight);
    chtHistory->setRenderHint(QPainter::Antialiasing);
    chtHistory->setFrameShape(QFrame::NoFrame);
    return page;
}

void TFrm_Knowledge::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (parentWidget()) {
        // Centres on the parent's top-level window, not on the parent widget itself.
        move(parentWidget()->window()->geometry().center() - rect().center());
    } else {
        common::centreOnScreen(this);
    }
    // Reloading on every show keeps the pages current after a new hand-in.
    FormShow();
}

void TFrm_Knowledge::FormShow() {
    tabReport->setCurrentIndex(0);
    showScores();
    showHistory();
}

void TFrm_Knowledge::showScores() {
    RzDBGrid1->setRowCount(0);
    // The grid was emptied first, so a failed query leaves it empty once reportErrors has dealt
    // with the error.
    common::reportErrors([this] {
        const store::ResultSet r = db_.select(QStringLiteral(
            "select SUBJECT_TYPE_ID, SUBJECT_TYPE_TITLE, PROBLEM_TOTAL, RIGHT_TOTAL, SCORE_TOTAL, SCORE, "
            "ACCURACY from TBL_KNOWLEDGE_SCORE"));
        // The row count is set before the items so that setItem finds its rows.
        RzDBGrid1->setRowCount(static_cast<int>(r.rows.size()));
        int row = 0;
        for (const auto& values : r.rows) {
            const auto cell = [&](int column, const QString& text) {
                auto* item = new QTableWidgetItem(text);
                if (column != Title) {
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                }
                RzDBGrid1->setItem(row, column, item);
            };
            cell(SubjectTypeId, number(values.at(0)));
            cell(Title, values.at(1).toString());
            for (int c = Questions; c < Accuracy; ++c) {
                cell(c, number(values.at(c)));
            }
            // The format "0%": the stored percent, whole.
            cell(Accuracy, values.at(6).isNull()
                               ? QString()
                               : QString::number(qRound64(values.at(6).toDouble())) + QLatin1Char('%'));
            ++row;
        }
    });
}

void TFrm_Knowledge::showHistory() {
    grdHistory->setRowCount(0);
    QList<HistoryEntry> entries;
    // If reading fails, entries stays empty: the list has no rows and the chart falls back to a
    // range around the current time.
    common::reportErrors([&] { entries = ExamHistory(db_).Entries(); });

    // The list, newest first; a row's tool tip gives its section scores.
    grdHistory->setRowCount(static_cast<int>(entries.size()));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // Rows run from the last entry to the first.
        const HistoryEntry& e = entries[entries.size() - 1 - i];
        QStringList sections;
        for (auto s = e.sectionScores.cbegin(); s != e.sectionScores.cend(); ++s) {
            sections << sectionName(s.key()) + QStringLiteral("：") + number(s.value());
        }
        const QStringList cells{e.handedInAt.toString(QStringLiteral("yyyy-MM-dd hh:mm")), levelName(e.level),
                                number(e.total)};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // All three cells of a row carry the same tool tip.
            item->setToolTip(sections.join(QLatin1Char('\n')));
            if (c == 2) {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            grdHistory->setItem(static_cast<int>(i), c, item);
        }
    }

    // The chart: the totals over time, one line per paper level, as the two papers are not alike.
    auto* chart = new QChart;
    chart->setMargins(QMargins(0, 0, 8, 0));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setBackgroundRoundness(0);
    auto* time = new QDateTimeAxis;
    auto* score = new QValueAxis;
    chart->addAxis(time, Qt::AlignBottom);
    chart->addAxis(score, Qt::AlignLeft);
    QDateTime first, last;
    double top = 100;
    // Associate lines are added first, so they come first in the legend.
    for (const PaperLevel level : {PaperLevel::AssociateSenior, PaperLevel::FullSenior}) {
        auto* line = new QLineSeries;
        line->setName(levelName(level));
        for (const HistoryEntry& e : entries) {
            // An entry without a valid time still gets a list row but no point on the chart.
            if (e.level != level || !e.handedInAt.isValid()) {
                continue;
            }
            line->append(static_cast<qreal>(e.handedInAt.toMSecsSinceEpoch()), e.total);
            // first and last span both levels, so both lines share one time axis.
            first = first.isValid() ? std::min(first, e.handedInAt) : e.handedInAt;
            last = last.isValid() ? std::max(last, e.handedInAt) : e.handedInAt;
            // top starts at 100 and rises only when a total exceeds it.
            top = std::max(top, e.total);
        }
        // An empty series is never added to the chart, so it is deleted here.
        if (line->count() == 0) {
            delete line;
            continue;
        }
        line->setPointsVisible(true);
        // Each point's total while they are few enough to read.
        line->setPointLabelsVisible(entries.size() <= 8);
        line->setPointLabelsFormat(QStringLiteral("@yPoint"));
        line->setPointLabelsFont(chartFont(font(), 8));
        line->setPointLabelsClipping(false);
        chart->addSeries(line);
        line->attachAxis(time);
        line->attachAxis(score);
    }
    // The legend names the paper of each line, also when there is only one.
    chart->legend()->setFont(chartFont(font(), 9));
    chart->legend()->setAlignment(Qt::AlignTop);

    // Room on both sides of the first and last examination; a day around a single one.
    if (!first.isValid()) {
        first = last = QDateTime::currentDateTime();
    }
    const qint64 span = first.secsTo(last);
    // Equal first and last times get 12 hours on each side; otherwise one twelfth of the span, at
    // least 60 seconds. A span of 1 hour gives a pad of 300 s; a span of 6 days gives 43200 s.
    const qint64 pad = span == 0 ? 12 * 3600 : std::max<qint64>(span / 12, 60);
    time->setRange(first.addSecs(-pad), last.addSecs(pad));
    // The format shows hours while the whole axis spans at most two days: the 1-hour example
    // covers 4200 s and gets MM-dd hh:mm, while the 6-day one covers 7 days and gets yyyy-MM-dd.
    const bool withinDays = span + 2 * pad <= 2 * 86400;
    time->setFormat(withinDays ? QStringLiteral("MM-dd hh:mm") : QStringLiteral("yyyy-MM-dd"));
    time->setTickCount(3);
    time->setLabelsFont(chartFont(font(), 8));
    // The extra 2 leaves room above the highest total; otherwise the axis is 0 to 100.
    score->setRange(0, top > 100 ? top + 2 : 100);
    score->setTickType(QValueAxis::TicksDynamic);
    score->setTickAnchor(0);
    // With the anchor at 0, ticks fall on 0, 20, 40 and so on.
    score->setTickInterval(20);
    score->setLabelFormat(QStringLiteral("%d"));
    score->setLabelsFont(chartFont(font(), 8));
    score->setTitleText(QStringLiteral("总分"));
    score->setTitleFont(chartFont(font(), 9));

    QChart* old = chtHistory->chart();
    // The new chart is installed before the old one is deleted, so the view never holds a deleted
    // chart.
    chtHistory->setChart(chart);
    delete old;
}

void TFrm_Knowledge::SpeedButton1Click() {
    // The signal goes out before accept closes the dialog.
    Q_EMIT answerSheetReviewRequested();
    accept();
}

void TFrm_Knowledge::imgCloseClick() {
    // Closing with the picture also asks for the answer-sheet review, exactly as the button does.
    SpeedButton1Click();
}

} // namespace mockexam
