/*
 * Builds the statistics panel and fills it from a StatsSnapshot that is read on a worker thread.
 * refresh makes sure the history table exists on the bound connection. It then starts a QThread
 * that opens its own Connection to the same file and runs StudyStats::read, with the clock fixed
 * at the moment of the call. The result comes back in a shared Outcome and is applied on the
 * view's thread when the worker finishes. A generation counter discards results of refreshes that
 * a later refresh has overtaken. show writes the summary line, the consolidation button, the
 * section tree and the per-day bar chart.
 */
#include "studystats/StudyStatsView.h"

#include "common/ErrorReport.h"
#include "store/Connection.h"
#include "store/unt_DmQx.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <memory>

namespace studystats {

namespace {

// Column indexes of the tree; ColumnCount is the number of columns and bounds the loops over the
// number columns Answered..Share.
enum Column { Title, Answered, Questions, RightAtLast, Share, ColumnCount };

// Rounds the share to a whole percent: 2 right of 3 gives 0.667, shown as 67%. Nothing answered
// gives a dash, so an empty tally never reads 0%.
QString percent(const Tally& tally) {
    return tally.answered > 0 ? QString::number(qRound(tally.shareRight() * 100)) + QLatin1Char('%')
                              : QStringLiteral("—");
}

QFont sized(const QFont& base, int pixels, bool bold = false) {
    QFont f = base;
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// Fills one tree row. A question count of 0 (section 0 and chapters gone from the bank) shows as a
// dash, and every column from Answered on is right-aligned.
void fillRow(QTreeWidgetItem* item, const QString& title, qint64 questions, const Tally& tally) {
    item->setText(Title, title);
    item->setToolTip(Title, title);
    item->setText(Answered, QString::number(tally.answered));
    item->setText(Questions, questions > 0 ? QString::number(questions) : QStringLiteral("—"));
    item->setText(RightAtLast, QString::number(tally.rightAtLast));
    item->setText(Share, percent(tally));
    for (int c = Answered; c < ColumnCount; ++c) {
        item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
}

} // namespace

// The child widgets start without a parent; adding them to the layouts below reparents them to
// this view, which then owns them.
StudyStatsView::StudyStatsView(QWidget* parent)
    : QWidget(parent), summary_(new QLabel), consolidate_(new QPushButton), tree_(new QTreeWidget), empty_(new QLabel),
      chart_(new QChartView) {
    setObjectName(QStringLiteral("StudyStatsView"));
    // WA_StyledBackground lets the #StudyStatsView style sheet paint the background of this plain
    // QWidget subclass.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#StudyStatsView{background:#f4f8fc;}"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 14, 24, 12);
    layout->setSpacing(10);

    auto* header = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("练习统计"));
    title->setObjectName(QStringLiteral("Lbl_StatsTitle"));
    title->setFont(sized(font(), 20, true));
    title->setStyleSheet(QStringLiteral("color:#1f5fa8;"));
    header->addWidget(title);
    header->addSpacing(18);
    summary_->setObjectName(QStringLiteral("Lbl_StatsSummary"));
    summary_->setTextFormat(Qt::PlainText);
    summary_->setFont(sized(font(), 14));
    summary_->setStyleSheet(QStringLiteral("color:#404040;"));
    header->addWidget(summary_, 1, Qt::AlignBottom);
    consolidate_->setObjectName(QStringLiteral("Btn_Consolidate"));
    consolidate_->setText(QStringLiteral("需巩固"));
    consolidate_->setCursor(Qt::PointingHandCursor);
    consolidate_->setFont(sized(font(), 14));
    consolidate_->setMinimumSize(150, 32);
    consolidate_->setStyleSheet(
        QStringLiteral("QPushButton{color:white;background:#21AFF3;border:1px solid #0F99DB;padding:0 14px;}"
                       "QPushButton:hover{background:#4EBFF5;}"));
    consolidate_->setToolTip(QStringLiteral("上次答错、之后还没有连续答对两次的试题"));
    // The button only forwards the request; whoever connects to consolidateRequested opens the
    // list.
    connect(consolidate_, &QPushButton::clicked, this, &StudyStatsView::consolidateRequested);
    header->addWidget(consolidate_);
    layout->addLayout(header);

    tree_->setObjectName(QStringLiteral("Tree_Stats"));
    tree_->setColumnCount(ColumnCount);
    tree_->setHeaderLabels({QStringLiteral("章节"), QStringLiteral("已练题数"), QStringLiteral("题量"),
                            QStringLiteral("末次答对"), QStringLiteral("末次正确率")});
    tree_->setFont(sized(font(), 14));
    tree_->header()->setFont(sized(font(), 13, true));
    // The title column stretches while the four number columns keep 104 px each, so the numbers
    // line up at any window width.
    tree_->header()->setStretchLastSection(false);
    tree_->header()->setSectionResizeMode(Title, QHeaderView::Stretch);
    for (int c = Answered; c < ColumnCount; ++c) {
        tree_->header()->setSectionResizeMode(c, QHeaderView::Fixed);
        tree_->header()->resizeSection(c, 104);
        tree_->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    tree_->setRootIsDecorated(true);
    tree_->setUniformRowHeights(true);
    tree_->setSelectionMode(QAbstractItemView::NoSelection);
    tree_->setFocusPolicy(Qt::NoFocus);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setStyleSheet(QStringLiteral("QTreeWidget{background:white;border:1px solid #92B4CF;}"
                                        "QTreeView::item{height:26px;}"));
    layout->addWidget(tree_, 1);

    empty_->setObjectName(QStringLiteral("Lbl_StatsEmpty"));
    empty_->setText(QStringLiteral("还没有练习记录。在“考试题库”中打开章节答题后，这里按章节显示练习情况。"));
    empty_->setFont(sized(font(), 14));
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setStyleSheet(QStringLiteral("color:#606060;background:white;border:1px solid #92B4CF;"));
    layout->addWidget(empty_, 1);
    // The empty-history notice shares the tree's place and stretch; showTree makes exactly one of
    // the two visible.
    empty_->hide();

    chart_->setObjectName(QStringLiteral("Chart_Days"));
    chart_->setFixedHeight(210);
    chart_->setRenderHint(QPainter::Antialiasing);
    chart_->setStyleSheet(QStringLiteral("border:1px solid #92B4CF;"));
    // showDays replaces this placeholder chart on the first refresh that succeeds.
    chart_->setChart(new QChart);
    layout->addWidget(chart_);
}

void StudyStatsView::refresh() {
    // Without a bound, open connection the call does nothing, and refreshed is not emitted.
    if (!db_ || !db_->isOpen()) {
        return;
    }
    // The table is made here, on the connection that writes answers; the reader only reads.
    if (!common::reportErrors([this] { PracticeHistory(*db_).ensureTable(); })) {
        return;
    }
    summary_->setText(QStringLiteral("正在统计…"));
    // The time is taken once and captured by value, so every figure of this refresh uses the same
    // day, even across midnight. The current time is used when no clock is set.
    const QDateTime now = clock_ ? clock_() : QDateTime::currentDateTime();
    // Each refresh takes a new generation number; the finished handler shows its result only if no
    // later refresh has started since.
    const int generation = ++generation_;
    ++reading_;
    struct Outcome {
        StatsSnapshot stats;
        QString error;
    };
    // The outcome is shared by the worker lambda and the finished handler, so it stays alive until
    // whichever of them releases it last.
    auto outcome = std::make_shared<Outcome>();
    QThread* reader =
        QThread::create([outcome, path = db_->path(), key = QByteArray(store::TDm_Sqlite::kEncryptionKey), now] {
            try {
                store::Connection db;
                db.open(path, key);
                // The StudyStats clock returns the captured time, so the day chart ends on this
                // refresh's day.
                outcome->stats = StudyStats(db, [now] { return now; }).read(kDays);
            } catch (const std::exception& e) {
                outcome->error = QString::fromUtf8(e.what());
            }
        });
    // The thread object deletes itself once it has finished. The second connection on finished
    // runs the handler in this view's thread.
    connect(reader, &QThread::finished, reader, &QObject::deleteLater);
    connect(reader, &QThread::finished, this, [this, outcome, generation] {
        // reading_ drops for every finished thread, stale or not, so isReading turns false only
        // after all of them have ended.
        --reading_;
        if (generation != generation_) {
            return;
        }
        // On an error the "counting" text is cleared and the message is shown in a box; refreshed
        // is not emitted then.
        if (!outcome->error.isEmpty()) {
            summary_->clear();
            common::showErrorBox(outcome->error);
            return;
        }
        show(outcome->stats);
        Q_EMIT refreshed();
    });
    reader->start();
}

void StudyStatsView::show(const StatsSnapshot& stats) {
    // The window's last day is today, so its count is the "today" figure; an empty day list gives
    // 0.
    summary_->setText(QStringLiteral("已练 %1 题 · 作答 %2 次 · 末次正确率 %3 · 今日作答 %4 次")
                          .arg(stats.overall.answered)
                          .arg(stats.answers)
                          .arg(percent(stats.overall))
                          .arg(stats.days.isEmpty() ? 0 : stats.days.last().answers));
    consolidate_->setText(QStringLiteral("需巩固 %1 题").arg(stats.toConsolidate));
    showTree(stats.sections);
    showDays(stats.days);
}

void StudyStatsView::showTree(const QList<SectionStats>& sections) {
    tree_->clear();
    for (const SectionStats& section : sections) {
        // Sections become top-level items, each with its practised chapters beneath it, and all of
        // them are expanded.
        auto* top = new QTreeWidgetItem(tree_);
        fillRow(top, section.title, section.questionCount, section.tally);
        top->setFont(Title, sized(tree_->font(), 14, true));
        for (const ChapterStats& chapter : section.chapters) {
            fillRow(new QTreeWidgetItem(top), chapter.title, chapter.questionCount, chapter.tally);
        }
    }
    tree_->expandAll();
    tree_->setVisible(!sections.isEmpty());
    empty_->setVisible(sections.isEmpty());
}

void StudyStatsView::showDays(const QList<DayCount>& days) {
    // A new chart is built on every refresh rather than updating the series in place.
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("近%1天每日作答次数").arg(kDays));
    chart->setTitleFont(sized(font(), 13, true));
    chart->legend()->hide();
    chart->setMargins(QMargins(4, 0, 4, 0));
    chart->setBackgroundRoundness(0);
    auto* set = new QBarSet(QStringLiteral("作答次数"));
    set->setColor(QColor(0x21, 0xaf, 0xf3));
    set->setBorderColor(QColor(0x0f, 0x99, 0xdb));
    // most keeps the highest daily count, which sets the value axis's range.
    qint64 most = 0;
    for (const DayCount& d : days) {
        *set << static_cast<qreal>(d.answers);
        most = std::max(most, d.answers);
    }
    auto* series = new QBarSeries;
    series->setBarWidth(0.7);
    series->append(set);
    chart->addSeries(series);
    // Bar i stands at x = i. Every fifth day back from today carries its date, under its bar.
    auto* dayAxis = new QCategoryAxis;
    // The bars stand at x = 0..n-1. The range from -0.5 to n-0.5 gives each bar a whole unit, with
    // half a unit of margin at each end.
    dayAxis->setRange(-0.5, static_cast<qreal>(days.size()) - 0.5);
    dayAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // The axis takes its labels in rising order.
    for (qsizetype i = (days.size() - 1) % 5; i < days.size(); i += 5) {
        dayAxis->append(days.at(i).day.toString(QStringLiteral("M月d日")), static_cast<qreal>(i));
    }
    dayAxis->setLabelsFont(sized(font(), 11));
    dayAxis->setGridLineVisible(false);
    dayAxis->setTruncateLabels(false);
    auto* countAxis = new QValueAxis;
    // The range is at least 4, so an empty or quiet month still gets a usable scale;
    // applyNiceNumbers may widen it to round ticks.
    countAxis->setRange(0, std::max<qint64>(most, 4));
    countAxis->setLabelFormat(QStringLiteral("%d"));
    countAxis->setLabelsFont(sized(font(), 11));
    countAxis->applyNiceNumbers();
    chart->addAxis(dayAxis, Qt::AlignBottom);
    chart->addAxis(countAxis, Qt::AlignLeft);
    series->attachAxis(dayAxis);
    series->attachAxis(countAxis);

    // QChartView::setChart releases the previous chart without deleting it, so the old chart is
    // deleted by hand once the view holds the new one.
    QChart* old = chart_->chart();
    chart_->setChart(chart);
    delete old;
}

} // namespace studystats
