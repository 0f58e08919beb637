/*
 * Drives the score report window against a real bank: each examination is seeded, given its right
 * pages and scored at a fixed time, then the report is opened and its grid, history list and trend
 * chart are checked. init builds a fresh program folder with pictures and points the program's
 * AppPath at it before opening the store, so the report and the scoring read the same bank.
 * scorePaper hands Scoring a clock that returns the given time, so history rows and chart points
 * can be compared exactly.
 */
#include "ExamPaperFixture.h"
#include "common/PictureButton.h"
#include "common/Program.h"
#include "mockexam/ExamHistory.h"
#include "mockexam/Scoring.h"
#include "mockexam/UntKnowledge.h"
#include "store/unt_DmQx.h"
#include "support/TestBank.h"

#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableWidget>
#include <QValueAxis>
#include <QtTest>

using namespace mockexam;

// The score report on a real bank after examinations scored by the hand-in's scoring: this examination's grid on
// the first tab, the history list and the trend chart on the second.
class TestScoreReport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void historyOfThreeExaminations();

private:
    void scorePaper(const testsupport::PaperLayout& layout, const QList<qint64>& rightPages, PaperLevel level,
                    const QDateTime& at);
    QStringList rowTexts(QTableWidget* table, int row);

    std::unique_ptr<testsupport::TestProgramFolder> folder_;
    std::unique_ptr<store::TDm_Sqlite> dm_;
};

void TestScoreReport::init() {
    folder_ = std::make_unique<testsupport::TestProgramFolder>();
    // Unlike the scoring tests, this folder gets the pictures, and the report's close image is
    // checked below to have a pixmap.
    folder_->copyPictures();
    // AppPath is program-wide state, set before the store opens and before any report is built
    // from it.
    common::program().AppPath = folder_->appPath();
    dm_ = std::make_unique<store::TDm_Sqlite>();
    dm_->open(folder_->appPath());
}

void TestScoreReport::cleanup() {
    // The store goes before the folder that holds its files.
    dm_.reset();
    folder_.reset();
}

void TestScoreReport::scorePaper(const testsupport::PaperLayout& layout, const QList<qint64>& rightPages,
                                 PaperLevel level, const QDateTime& at) {
    // Pages are numbered by LSID across the sections in order, so layout {3, 2, {2}, {3}} gives
    // single 1-3, multiple 4-5, shared 6-7 and case 8-10.
    testsupport::seedPaper(dm_->connection(), layout);
    for (const qint64 page : rightPages) {
        // Rows of LEVEL_TYPE 3 and 7 are left out of the match, as in the scoring tests' setState.
        dm_->connection().execute("update ICOM_Person_Machine set IF_TRUE=1 where LEVEL_TYPE not in (3,7) and LSID=?",
                                  {page});
    }
    // The clock ignores real time, so this examination's hand-in time is exactly at.
    Scoring(*dm_, [at] { return at; }).ScorePaper(level);
}

// Hidden columns are skipped, so on the grid the hidden first column is left out and a row gives
// six texts for seven headings; a missing cell gives an empty string.
QStringList TestScoreReport::rowTexts(QTableWidget* table, int row) {
    QStringList texts;
    for (int c = 0; c < table->columnCount(); ++c) {
        if (!table->isColumnHidden(c)) {
            texts << (table->item(row, c) ? table->item(row, c)->text() : QString());
        }
    }
    return texts;
}

void TestScoreReport::historyOfThreeExaminations() {
    // 2026-11-20 19:05, then +6 days gives 2026-11-26 19:05, then +10 days and +3600 s gives
    // 2026-12-06 20:05, the times in the history rows below.
    const QDateTime first(QDate(2026, 11, 20), QTime(19, 5));
    const QDateTime second = first.addDays(6);
    const QDateTime third = second.addDays(10).addSecs(3600);
    // Associate senior: 3 single (2 right), 2 multiple, 2 shared (1 right), 3 case sub-questions.
    scorePaper({3, 2, {2}, {3}}, {1, 2, 6}, PaperLevel::AssociateSenior, first);
    // Full senior: 2 multiple (both right), 3 case sub-questions at 16.67 (one right).
    scorePaper({0, 2, {}, {3}}, {1, 2, 4}, PaperLevel::FullSenior, second);
    // Associate senior again: all right, 67 on this short paper.
    scorePaper({3, 2, {2}, {3}}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, PaperLevel::AssociateSenior, third);

    // Built only after all three scorings, so it reads the finished history.
    TFrm_Knowledge report(dm_->connection());
    report.show();
    QVERIFY(QTest::qWaitForWindowExposed(&report));

    // The first tab is this examination's grid, in the report's size.
    QCOMPARE(report.tabReport->count(), 2);
    QCOMPARE(report.tabReport->tabText(0), QString("本次成绩"));
    QCOMPARE(report.tabReport->tabText(1), QString("历史成绩"));
    QCOMPARE(report.tabReport->currentIndex(), 0);
    QCOMPARE(report.pagesReport->currentWidget(), report.RzDBGrid1);
    // The grid sits 34 pixels down, below the tab bar, and is 553 by 209.
    QCOMPARE(QRect(report.RzDBGrid1->mapTo(&report, QPoint(0, 0)), report.RzDBGrid1->size()), QRect(0, 34, 553, 209));
    QStringList headings;
    for (int c = 0; c < report.RzDBGrid1->columnCount(); ++c) {
        headings << report.RzDBGrid1->horizontalHeaderItem(c)->text();
    }
    QCOMPARE(headings, (QStringList{"科目ID", "题型名称", "试题数目", "答对数目", "总分", "得分", "正确率"}));
    QVERIFY(report.RzDBGrid1->isColumnHidden(0));
    QCOMPARE(report.SpeedButton1->text(), QString("查看试卷答题情况"));
    QVERIFY(!report.imgClose->pixmap().isNull());
    QCOMPARE(report.RzDBGrid1->rowCount(), 4);
    // Row 3 is the latest examination's case section, pages 8-10 all right: 3 of 3, 36 of 36,
    // 100%; the grid shows only the latest scoring.
    QCOMPARE(rowTexts(report.RzDBGrid1, 3), (QStringList{"案例分析题", "3", "3", "36", "36", "100%"}));

    // The history, newest first, each row's section scores in its tool tip.
    report.tabReport->setCurrentIndex(1);
    QVERIFY(report.grdHistory->isVisible());
    QVERIFY(!report.RzDBGrid1->isVisible());
    QCOMPARE(report.grdHistory->rowCount(), 3);
    // Newest first: 67, then 20.67 (4 for multiple plus 16.67 for one case sub-question), then 14
    // (2 + 0 + 12 + 0).
    QCOMPARE(rowTexts(report.grdHistory, 0), (QStringList{"2026-12-06 20:05", "副高级", "67"}));
    QCOMPARE(rowTexts(report.grdHistory, 1), (QStringList{"2026-11-26 19:05", "正高级", "20.67"}));
    QCOMPARE(rowTexts(report.grdHistory, 2), (QStringList{"2026-11-20 19:05", "副高级", "14"}));
    // The section tool tip is set on more than one cell of a row: column 0 here, column 2 below.
    QCOMPARE(report.grdHistory->item(1, 0)->toolTip(), QString("多选题：4\n案例分析题：16.67"));
    QCOMPARE(report.grdHistory->item(2, 2)->toolTip(),
             QString("单选题：2\n多选题：0\n共用题干单选题：12\n案例分析题：0"));

    // The chart: a line of totals over time per paper level, every examination a point.
    QChart* chart = report.chtHistory->chart();
    // One series per paper level, associate senior first.
    QCOMPARE(chart->series().size(), 2);
    auto* associate = qobject_cast<QLineSeries*>(chart->series()[0]);
    auto* full = qobject_cast<QLineSeries*>(chart->series()[1]);
    QVERIFY(associate && full);
    QCOMPARE(associate->name(), QString("副高级"));
    // x is the hand-in time in milliseconds since the epoch; y is the total.
    QCOMPARE(associate->points(),
             (QList<QPointF>{{qreal(first.toMSecsSinceEpoch()), 14}, {qreal(third.toMSecsSinceEpoch()), 67}}));
    QCOMPARE(full->name(), QString("正高级"));
    QCOMPARE(full->points(), (QList<QPointF>{{qreal(second.toMSecsSinceEpoch()), 20.67}}));
    QVERIFY(chart->legend()->isVisible());
    // Every point lies inside the axes.
    const auto* time = qobject_cast<QDateTimeAxis*>(chart->axes(Qt::Horizontal).value(0));
    const auto* score = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0));
    QVERIFY(time && score);
    // Strict bounds keep the first and last points off the time axis's ends; the score axis stays
    // 0 to 100 whatever the totals are.
    QVERIFY(time->min() < first && time->max() > third);
    QCOMPARE(score->min(), 0.0);
    QCOMPARE(score->max(), 100.0);

    // A history of one paper level has one line.
    dm_->connection().execute("delete from TBL_EXAM_HISTORY where PAPER_LEVEL=0");
    // Hiding and showing again rebuilds the report and goes back to the first tab, although the
    // history tab was current.
    report.hide();
    report.show();
    QCOMPARE(report.tabReport->currentIndex(), 0);
    QCOMPARE(report.grdHistory->rowCount(), 2);
    QCOMPARE(report.chtHistory->chart()->series().size(), 1);
}

QTEST_MAIN(TestScoreReport)
#include "tst_score_report.moc"
