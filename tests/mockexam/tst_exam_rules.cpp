/*
 * Tests the examination's rules without any window: moves between sections and their notices, the
 * HTML that examPageContent builds for one page, the countdown clock, the search for a calculator
 * program, and the review's stepping. The move tests describe a paper only by SectionCounts, which
 * gives each of the four sections its page count and how many of its pages are still unanswered.
 * SectionRules keeps state between check calls, because a notice is shown once per examination
 * until reset(). The page-markup tests compare exact fragments, so any change to spacing or
 * attribute order in the markup breaks them.
 */
#include "mockexam/ExamClock.h"
#include "mockexam/ExamPageMarkup.h"
#include "mockexam/ReviewFilter.h"
#include "mockexam/SectionRules.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace mockexam;

// QFETCH and QTest::addColumn need these types registered as metatypes, or the data-driven tests
// do not compile.
Q_DECLARE_METATYPE(SectionCounts)
Q_DECLARE_METATYPE(QList<mockexam::SectionNotice>)

namespace {

// Index 0 to 3 are S1 to S4 in the row names, that is single, multiple, shared-stem and case
// pages. A section whose unanswered count is 0 counts as finished.
SectionCounts counts(std::array<qint64, 4> rows, std::array<qint64, 4> unanswered) {
    SectionCounts c;
    c.rows = rows;
    c.unanswered = unanswered;
    return c;
}

// An associate-senior paper: 20 single, 10 multiple, 12 shared-stem and 16 case pages (E = 20, 30, 42, 58).
constexpr std::array<qint64, 4> kAssociate{20, 10, 12, 16};
// A full-senior paper: 25 multiple and 10 case pages (E = 0, 25, 25, 35).
constexpr std::array<qint64, 4> kFull{0, 25, 0, 10};

// Choice ids are 700 plus the letter's code unit, so B gets 766, the id that singleChoicePage
// looks for. An empty right string gives five choices with none of them right.
QList<ExamChoice> fiveChoices(const QString& right) {
    QList<ExamChoice> choices;
    for (const QChar letter : QStringLiteral("ABCDE")) {
        choices.append({QString::number(700 + letter.unicode()), QString(letter), QStringLiteral("选项") + letter,
                        right.contains(letter)});
    }
    return choices;
}

} // namespace

// The section rules, the examination page's markup and the clock, without windows.
class TestExamRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void moves_data();
    void moves();
    void noticesShowOncePerExamination();
    void noticeTexts();
    void singleChoicePage();
    void subQuestionPage();
    void earlierAnswerIsTickedAgain_data();
    void earlierAnswerIsTickedAgain();
    void reviewPageShowsTheCodesOnly();
    void stemsAndQuestionsWithoutRightChoice();
    void clockEndsAfterItsMinutes();
    void calculatorOfTheProgramFolderFirst();
    void reviewSteps_data();
    void reviewSteps();
};

// With kAssociate, pages 1-20 are S1, 21-30 S2, 31-42 S3 and 43-58 S4. Each row gives the counts,
// the page being left, the page asked for, whether the move is allowed, and the notices it brings.
void TestExamRules::moves_data() {
    QTest::addColumn<SectionCounts>("paper");
    QTest::addColumn<qint64>("from");
    QTest::addColumn<qint64>("to");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<QList<SectionNotice>>("notices");
    using N = QList<SectionNotice>;
    const auto mc = SectionNotice::MultipleChoice;
    const auto shared = SectionNotice::SharedStem;
    const auto cases = SectionNotice::CaseAnalysis;

    QTest::newRow("within S1, S1 open") << counts(kAssociate, {5, 10, 12, 16}) << 3LL << 4LL << true << N{};
    QTest::newRow("back within S1") << counts(kAssociate, {5, 10, 12, 16}) << 5LL << 1LL << true << N{};
    // While S1 still has an unanswered page, leaving it is refused, by Next or by a sheet jump
    // that skips sections.
    QTest::newRow("next from 20, S1 open") << counts(kAssociate, {1, 10, 12, 16}) << 20LL << 21LL << false << N{};
    QTest::newRow("sheet from S1 to S4, S1 open") << counts(kAssociate, {1, 10, 12, 16}) << 2LL << 50LL << false << N{};
    QTest::newRow("next from 20, S1 done") << counts(kAssociate, {0, 10, 12, 16}) << 20LL << 21LL << true << N{mc};
    // A jump over an unfinished S2 into S3 is allowed and brings only the multiple-choice notice.
    // The same kind of jump with S2 finished brings both notices, in section order.
    QTest::newRow("sheet skips S2, S1 done") << counts(kAssociate, {0, 10, 12, 16}) << 5LL << 35LL << true << N{mc};
    // Going back into an earlier section is allowed only once the section being left has no
    // unanswered page, and going back never brings a notice.
    QTest::newRow("S3 back to S2, S3 open") << counts(kAssociate, {0, 10, 3, 16}) << 35LL << 25LL << false << N{};
    QTest::newRow("S3 back to S2, S3 done") << counts(kAssociate, {0, 10, 0, 16}) << 35LL << 25LL << true << N{};
    // An unfinished S2 holds the candidate in both directions, but moves inside it stay free.
    QTest::newRow("leave S2 forward, S2 open") << counts(kAssociate, {0, 2, 12, 16}) << 30LL << 31LL << false << N{};
    QTest::newRow("leave S2 back, S2 open") << counts(kAssociate, {0, 2, 12, 16}) << 21LL << 20LL << false << N{};
    QTest::newRow("within S2, S2 open") << counts(kAssociate, {0, 2, 12, 16}) << 21LL << 29LL << true << N{};
    QTest::newRow("into S3, S2 done") << counts(kAssociate, {0, 0, 12, 16}) << 30LL << 31LL << true << N{shared};
    QTest::newRow("S1 to S3, all done before")
        << counts(kAssociate, {0, 0, 12, 16}) << 20LL << 31LL << true << N{mc, shared};
    QTest::newRow("into S4, S3 done") << counts(kAssociate, {0, 0, 0, 16}) << 42LL << 43LL << true << N{cases};
    QTest::newRow("into S4, S3 open") << counts(kAssociate, {0, 0, 1, 16}) << 42LL << 43LL << false << N{};
    // S4 follows the same rule backwards. Moves inside S4 and forward within it are free even
    // while it is unfinished.
    QTest::newRow("S4 back to S3, S4 open") << counts(kAssociate, {0, 0, 0, 1}) << 50LL << 42LL << false << N{};
    QTest::newRow("S4 back to S3, S4 done") << counts(kAssociate, {0, 0, 0, 0}) << 50LL << 42LL << true << N{};
    QTest::newRow("S4 back within S4") << counts(kAssociate, {0, 0, 0, 16}) << 50LL << 45LL << true << N{};
    QTest::newRow("S4 forward, S4 open") << counts(kAssociate, {0, 0, 0, 16}) << 50LL << 58LL << true << N{};
    // kFull has no singles and no shared stems, so its ends are 0, 25, 25, 35. Page 26 is the
    // first case page, and moving there from S2 brings only the case notice.
    QTest::newRow("full: into S4, S2 done") << counts(kFull, {0, 0, 0, 10}) << 25LL << 26LL << true << N{cases};
    QTest::newRow("full: into S4, S2 open") << counts(kFull, {0, 1, 0, 10}) << 25LL << 26LL << false << N{};
    QTest::newRow("full: S4 back, S4 open") << counts(kFull, {0, 0, 0, 3}) << 26LL << 25LL << false << N{};
}

void TestExamRules::moves() {
    QFETCH(SectionCounts, paper);
    QFETCH(qint64, from);
    QFETCH(qint64, to);
    QFETCH(bool, allowed);
    QFETCH(QList<SectionNotice>, notices);
    // Each row gets a fresh SectionRules, so notices from earlier rows cannot suppress this row's
    // notices.
    SectionRules rules;
    const MoveDecision d = rules.check(from, to, paper);
    QCOMPARE(d.allowed, allowed);
    QCOMPARE(d.notices, notices);
}

// A notice is shown on the first crossing of its boundary only. Crossing back and forth gives
// nothing until reset() starts a new examination.
void TestExamRules::noticesShowOncePerExamination() {
    SectionRules rules;
    const SectionCounts done = counts(kAssociate, {0, 0, 0, 16});
    QCOMPARE(rules.check(20, 21, done).notices, QList<SectionNotice>{SectionNotice::MultipleChoice});
    QCOMPARE(rules.check(21, 20, done).notices, QList<SectionNotice>{}); // crossing back and forth again
    QCOMPARE(rules.check(20, 21, done).notices, QList<SectionNotice>{});
    QCOMPARE(rules.check(30, 31, done).notices, QList<SectionNotice>{SectionNotice::SharedStem});
    rules.reset(); // the next examination
    QCOMPARE(rules.check(20, 21, done).notices, QList<SectionNotice>{SectionNotice::MultipleChoice});
}

void TestExamRules::noticeTexts() {
    const QString text = SectionRules::noticeText(SectionNotice::SharedStem);
    // The notice joins its warning line and its section description with a carriage return.
    const QStringList lines = text.split(QChar(u'\r'));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QString("提示：进入此部分后不能修改上一部分已答题目；本部分在答题过程中不能回退。"));
    QVERIFY(lines[1].startsWith("共用题干单选题：（每个提问有1个得分点）"));
    QVERIFY(SectionRules::noticeText(SectionNotice::CaseAnalysis).endsWith("扣至本提问得分点为0！"));
    QCOMPARE(SectionRules::refusalText(), QString("请答完您所答的题型，才允许答下一个题型"));
}

// The fields are the id used in element ids and the click URL, the type, the displayed number, the
// question HTML, the explanation, and the earlier answer. The script tag must be removed from the
// question, and the answer block stays hidden outside review.
void TestExamRules::singleChoicePage() {
    const ExamPageRow row{7, 1, "7", "<b>问题</b><script>x()</script>", "解析", ""};
    const QString page = examPageContent(row, std::nullopt, fiveChoices("B"), false);
    QVERIFY(
        page.startsWith("<div class=\"wk\" style=\"font-size:16px\"><span id=problem_7><p>第7题&nbsp&nbsp<b>问题</b>"));
    QVERIFY(!page.contains("<script"));
    QVERIFY(page.contains("<div style=\"DISPLAY: none\" value=\"none\" id=\"result_7\"></div>"
                          "<div style=\"DISPLAY: none\" value=\"none\" id=\"useranswer_7\"></div></span>"));
    QVERIFY(page.contains("<input style=\"cursor:pointer;\" onclick=\"selectAnswer(this);window.location.href="
                          "'http://scbt_7'\" name=\"answer_7\" id=\"answer_select_766\" type=\"radio\" value=\"B\"/>"
                          "B、选项B</br></br>"));
    QCOMPARE(page.count("type=\"radio\""), 5);
    QVERIFY(page.contains("<DIV id=answer_result_7 class=Answer value=\"B\" style=\"DISPLAY: none;background-color:"
                          "#eff9ff\">正确答案：B&nbsp&nbsp解析</DIV><HR></div>"));
    QVERIFY(!page.contains("checked"));
}

void TestExamRules::subQuestionPage() {
    const ExamPageRow row{33, 88, "3", "提问", "解析", ""};
    // Type 88 with two right choices gives check boxes. The stem is printed first under its own
    // number, ahead of the sub-question's span, and the sub-question is shown by its position
    // number.
    const QString page = examPageContent(row, ExamStem{"39", "病例"}, fiveChoices("AC"), false);
    QVERIFY(page.startsWith("<div class=\"wk\" style=\"font-size:16px\"><p>第39题&nbsp;&nbsp;&nbsp;&nbsp;病例</p>"
                            "<span id=problem_33><p>3、&nbsp&nbsp提问</p>"));
    QVERIFY(page.contains("onclick=\"selectCheckboxAnswer(this);window.location.href='http://scbt_33'\""));
    QCOMPARE(page.count("type=\"checkbox\""), 5);
    QVERIFY(page.contains("value=\"AC\""));
}

void TestExamRules::earlierAnswerIsTickedAgain_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("ticked");
    QTest::newRow("none") << ""
                          << "";
    QTest::newRow("one letter") << "D"
                                << "D";
    QTest::newRow("letters, any case") << "ac"
                                       << "AC";
}

// The earlier answer is matched without regard to case: "ac" ticks A and C, whose ids are 765 and
// 767.
void TestExamRules::earlierAnswerIsTickedAgain() {
    QFETCH(QString, answer);
    QFETCH(QString, ticked);
    const QString page = examPageContent({2, 2, "2", "q", "", answer}, std::nullopt, fiveChoices("AC"), false);
    QString found;
    for (const QChar letter : QStringLiteral("ABCDE")) {
        if (page.contains(
                QStringLiteral("<input checked=\"true\" style=\"cursor:pointer;\" onclick=\"selectCheckboxAnswer"
                               "(this);window.location.href='http://scbt_2'\" name=\"answer_2\" id=\"answer_"
                               "select_%1\"")
                    .arg(700 + letter.unicode()))) {
            found += letter;
        }
    }
    QCOMPARE(found, ticked);
}

void TestExamRules::reviewPageShowsTheCodesOnly() {
    // In review, the answer block is visible and shows only the right codes, without the
    // explanation. The candidate's C stays ticked.
    const QString page = examPageContent({4, 1, "4", "q", "长解析", "C"}, std::nullopt, fiveChoices("A"), true);
    QVERIFY(page.contains("<DIV id=answer_result_4 class=Answer value=\"A\" style=\"background-color:#eff9ff\">"
                          "正确答案：A</DIV>"));
    QVERIFY(!page.contains("长解析"));
    QVERIFY(page.contains("<input checked=\"true\""));
}

void TestExamRules::stemsAndQuestionsWithoutRightChoice() {
    // A stem row with no choices gives an empty page. A question with no right choice gets no
    // answer_result block.
    QCOMPARE(examPageContent({31, 3, "31", "stem", "", ""}, std::nullopt, {}, false), QString(""));
    const QString page = examPageContent({5, 1, "5", "q", "", ""}, std::nullopt, fiveChoices(""), false);
    QVERIFY(!page.contains("answer_result_"));
}

void TestExamRules::clockEndsAfterItsMinutes() {
    ExamClock clock;
    QCOMPARE(clock.minutesLeft(), 120);
    QSignalSpy minutes(&clock, &ExamClock::minutesLeftChanged);
    QSignalSpy expired(&clock, &ExamClock::expired);
    // The default is 120 minutes. Shortening each minute lets all 120 changes, ending at 0, and
    // the single expiry arrive within the spy's wait, after which the clock is stopped.
    clock.setMinuteLength(1);
    clock.start();
    QVERIFY(expired.wait());
    QCOMPARE(expired.count(), 1);
    QCOMPARE(minutes.count(), 120);
    QCOMPARE(minutes.last().at(0).toInt(), 0);
    QCOMPARE(clock.minutesLeft(), 0);
    QVERIFY(!clock.isRunning());
}

void TestExamRules::calculatorOfTheProgramFolderFirst() {
    QTemporaryDir dir;
    const QString appPath = dir.path() + '/';
    QFile own(appPath + "calc");
    QVERIFY(own.open(QIODevice::WriteOnly));
    own.write("#!/bin/sh\n");
    own.close();
    // A file named calc in the program folder is taken only once it carries the owner's execute
    // bit. It is then returned ahead of any other candidate.
    QVERIFY(calculatorProgram(appPath) != own.fileName()); // not executable: not a program
    QVERIFY(own.setPermissions(own.permissions() | QFile::ExeOwner));
    QCOMPARE(calculatorProgram(appPath), own.fileName());
}

// The review's steps over pages 1-6, answered right, wrong, not at all, right, wrong, right. With "只看错题" the
// steps skip the pages answered right; unanswered pages lost their points and are visited.
void TestExamRules::reviewSteps_data() {
    QTest::addColumn<bool>("onlyWrong");
    QTest::addColumn<qint64>("from");
    QTest::addColumn<int>("direction");
    QTest::addColumn<qint64>("to"); // 0: no step
    QTest::newRow("all: next") << false << qint64(3) << 1 << qint64(4);
    QTest::newRow("all: previous") << false << qint64(3) << -1 << qint64(2);
    QTest::newRow("all: none after the last") << false << qint64(6) << 1 << qint64(0);
    QTest::newRow("all: none before the first") << false << qint64(1) << -1 << qint64(0);
    QTest::newRow("wrong: next from a right page") << true << qint64(1) << 1 << qint64(2);
    QTest::newRow("wrong: next to an unanswered page") << true << qint64(2) << 1 << qint64(3);
    QTest::newRow("wrong: next over a right page") << true << qint64(3) << 1 << qint64(5);
    QTest::newRow("wrong: none after the last wrong") << true << qint64(5) << 1 << qint64(0);
    QTest::newRow("wrong: previous over a right page") << true << qint64(5) << -1 << qint64(3);
    QTest::newRow("wrong: previous from the last page") << true << qint64(6) << -1 << qint64(5);
    QTest::newRow("wrong: none before the first wrong") << true << qint64(2) << -1 << qint64(0);
}

void TestExamRules::reviewSteps() {
    QFETCH(bool, onlyWrong);
    QFETCH(qint64, from);
    QFETCH(int, direction);
    QFETCH(qint64, to);
    QList<SheetRow> pages;
    const std::array<qint64, 6> states{AnswerState::Right, AnswerState::Wrong, AnswerState::Unanswered,
                                       AnswerState::Right, AnswerState::Wrong, AnswerState::Right};
    for (qint64 page = 1; page <= 6; ++page) {
        // The pages are Right, Wrong, Unanswered, Right, Wrong, Right. With onlyWrong set,
        // stepping skips 1, 4 and 6. step returns nullopt when no page qualifies, which value_or
        // maps to 0.
        pages.append({page, QString::number(page), PaperType::Single, states[page - 1]});
    }
    ReviewFilter filter;
    filter.setOnlyWrong(onlyWrong);
    QCOMPARE(filter.step(pages, from, direction).value_or(0), to);
    // A right page is visited only when every page is shown. An unanswered page is visited in both
    // modes.
    QCOMPARE(filter.visits(pages[0]), !onlyWrong);
    QVERIFY(filter.visits(pages[2]));
}

QTEST_GUILESS_MAIN(TestExamRules)
#include "tst_exam_rules.moc"
