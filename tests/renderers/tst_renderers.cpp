/*
 * Tests for ChapterRenderer, which turns question-bank rows into the HTML text of a chapter page.
 * initTestCase writes the JSON bank kBank into a TestProgramFolder and opens one TDm_Sqlite data
 * module on it. Every test then builds its own ChapterRenderer over that module and checks the
 * returned string. The helpers in the anonymous namespace do two jobs: some build expected
 * fragments (favourite, notes, choice, bSelect), and the others check output (missingInOrder for
 * order, duplicateIds for unique ids). The data-driven slots pair a chapter LEVEL_TYPE with a
 * TREE_ID from kBank, so their expectations must change whenever the bank does.
 */
#include "pages/ContentCuts.h"
#include "pages/renderers/ChapterRenderer.h"
#include "pages/renderers/QuestionMarkup.h"
#include "store/unt_DmQx.h"
#include "support/TestBank.h"

#include <QRegularExpression>
#include <QtTest>
#include <memory>

using renderers::ChapterRenderer;

namespace {

// One chapter per type under section 10: 100 single, 101 multiple, 102 case, 103 B-type, 104 subjective,
// 105 exercise, 106 single without questions, 107 single whose section has no title.
const QByteArray kBank = R"json({
 "ICOM_QUESTION_TREE_TABLE": [
   {"TREE_ID": 1, "ICO_TREE_ID": -1, "TREE_TITLE": "药学", "LEVEL_TYPE": 0},
   {"TREE_ID": 10, "ICO_TREE_ID": 1, "TREE_TITLE": "药理学", "LEVEL_TYPE": 0},
   {"TREE_ID": 100, "ICO_TREE_ID": 10, "TREE_TITLE": "单选", "LEVEL_TYPE": 1},
   {"TREE_ID": 101, "ICO_TREE_ID": 10, "TREE_TITLE": "多选", "LEVEL_TYPE": 2},
   {"TREE_ID": 102, "ICO_TREE_ID": 10, "TREE_TITLE": "案例", "LEVEL_TYPE": 3},
   {"TREE_ID": 103, "ICO_TREE_ID": 10, "TREE_TITLE": "配伍", "LEVEL_TYPE": 8},
   {"TREE_ID": 104, "ICO_TREE_ID": 10, "TREE_TITLE": "简答", "LEVEL_TYPE": 6},
   {"TREE_ID": 105, "ICO_TREE_ID": 10, "TREE_TITLE": "练习", "LEVEL_TYPE": 4},
   {"TREE_ID": 106, "ICO_TREE_ID": 10, "TREE_TITLE": "空章", "LEVEL_TYPE": 1},
   {"TREE_ID": 107, "ICO_TREE_ID": 10, "TREE_TITLE": "无题", "LEVEL_TYPE": 1},
   {"TREE_ID": 108, "ICO_TREE_ID": 10, "TREE_TITLE": "恶意", "LEVEL_TYPE": 1}],
 "ICOM_SUBJECT_TYPE_CONFIG": [{"CONFIG_ID": 1, "SUBJECT_TYPE_ID": 1}, {"CONFIG_ID": 2, "SUBJECT_TYPE_ID": 2},
   {"CONFIG_ID": 3, "SUBJECT_TYPE_ID": 3}, {"CONFIG_ID": 4, "SUBJECT_TYPE_ID": 4},
   {"CONFIG_ID": 5, "SUBJECT_TYPE_ID": 5}],
 "ICOM_SUBJECT_TYPE_TABLE": [{"SUBJECT_TYPE_ID": 1, "SUBJECT_TYPE_TITLE": "A1型题"},
   {"SUBJECT_TYPE_ID": 2, "SUBJECT_TYPE_TITLE": "X型题"}, {"SUBJECT_TYPE_ID": 3, "SUBJECT_TYPE_TITLE": "案例分析题"},
   {"SUBJECT_TYPE_ID": 4, "SUBJECT_TYPE_TITLE": "B型题"}, {"SUBJECT_TYPE_ID": 5, "SUBJECT_TYPE_TITLE": "简答题"}],
 "ICOM_RADIO_LEVEL_TABLE": [
   {"LEVEL_ID": 1002, "TREE_ID": 100, "LEVEL_CODE": 2, "LEVEL_VALUE": "二", "EXPLAIN_VALUE": "略", "config_id": 2},
   {"LEVEL_ID": 1001, "TREE_ID": 100, "LEVEL_CODE": 1, "config_id": 1,
    "LEVEL_VALUE": "<b>阿司匹林</b>的\"作用\" 'x' 𠮷", "EXPLAIN_VALUE": "解析<i>一</i>"},
   {"LEVEL_ID": 1003, "TREE_ID": 100, "LEVEL_CODE": 3, "LEVEL_VALUE": "三", "EXPLAIN_VALUE": "参见null", "config_id": 2},
   {"LEVEL_ID": 1004, "TREE_ID": 100, "LEVEL_CODE": 4, "LEVEL_VALUE": "四", "EXPLAIN_VALUE": "", "config_id": 2},
   {"LEVEL_ID": 1005, "TREE_ID": 100, "LEVEL_CODE": 5, "LEVEL_VALUE": "五", "EXPLAIN_VALUE": "有解析", "config_id": 2},
   {"LEVEL_ID": 1006, "TREE_ID": 100, "LEVEL_CODE": 6, "LEVEL_VALUE": "六", "EXPLAIN_VALUE": "NULL值", "config_id": 2},
   {"LEVEL_ID": 1007, "TREE_ID": 100, "LEVEL_CODE": 7, "LEVEL_VALUE": "七", "EXPLAIN_VALUE": "略。", "config_id": 2},
   {"LEVEL_ID": 7001, "TREE_ID": 107, "LEVEL_CODE": 1, "LEVEL_VALUE": "无题", "EXPLAIN_VALUE": "", "config_id": 9},
   {"LEVEL_ID": 8001, "TREE_ID": 108, "LEVEL_CODE": 1, "config_id": 1,
    "LEVEL_VALUE": "<script>location.href='http://ctfk8001'</script><img src=x onerror=alert(1)><b>粗</b><div>",
    "EXPLAIN_VALUE": "<textarea>解析<a href='javascript:alert(1)'>链接</a><meta http-equiv=refresh content=0>"},
   {"LEVEL_ID": 8002, "TREE_ID": 108, "LEVEL_CODE": 2, "config_id": 1, "LEVEL_VALUE": "二</span></div></div>",
    "EXPLAIN_VALUE": "<iframe src=http://x></iframe>H<sub>2</sub>O"}],
 "ICOM_RADIO_QUESTION_TABLE": [
   {"QUESTION_ID": 10012, "LEVEL_ID": 1001, "QUESTION_CODE": "B", "QUESTION_VALUE": "乙", "IF_RIGHT": 1},
   {"QUESTION_ID": 10011, "LEVEL_ID": 1001, "QUESTION_CODE": "A", "QUESTION_VALUE": "甲 'q' \"d\"", "IF_RIGHT": 0},
   {"QUESTION_ID": 10013, "LEVEL_ID": 1001, "QUESTION_CODE": "C", "QUESTION_VALUE": "丙", "IF_RIGHT": 0},
   {"QUESTION_ID": 10021, "LEVEL_ID": 1002, "QUESTION_CODE": "A", "QUESTION_VALUE": "a", "IF_RIGHT": 1},
   {"QUESTION_ID": 10031, "LEVEL_ID": 1003, "QUESTION_CODE": "A", "QUESTION_VALUE": "a", "IF_RIGHT": 1},
   {"QUESTION_ID": 10041, "LEVEL_ID": 1004, "QUESTION_CODE": "B", "QUESTION_VALUE": "b", "IF_RIGHT": 1},
   {"QUESTION_ID": 10042, "LEVEL_ID": 1004, "QUESTION_CODE": "A", "QUESTION_VALUE": "a", "IF_RIGHT": 0},
   {"QUESTION_ID": 10051, "LEVEL_ID": 1005, "QUESTION_CODE": "A", "QUESTION_VALUE": "a", "IF_RIGHT": 0},
   {"QUESTION_ID": 10061, "LEVEL_ID": 1006, "QUESTION_CODE": "A", "QUESTION_VALUE": "a", "IF_RIGHT": 1},
   {"QUESTION_ID": 10071, "LEVEL_ID": 1007, "QUESTION_CODE": "A", "QUESTION_VALUE": "a", "IF_RIGHT": 1},
   {"QUESTION_ID": 70011, "LEVEL_ID": 7001, "QUESTION_CODE": "A", "QUESTION_VALUE": "a", "IF_RIGHT": 1},
   {"QUESTION_ID": 80011, "LEVEL_ID": 8001, "QUESTION_CODE": "A\" onclick=\"x()",
                 "QUESTION_VALUE" : "<u>甲</u><form>", "IF_RIGHT" : 1
},
   {"QUESTION_ID": 80021, "LEVEL_ID": 8002, "QUESTION_CODE": "A", "QUESTION_VALUE": "<select><option>乙", "IF_RIGHT": 1}],
 "ICOM_CHECK_LEVEL_TABLE": [
   {"LEVEL_ID": 2001, "TREE_ID": 101, "LEVEL_CODE": 1, "LEVEL_VALUE": "多", "EXPLAIN_VALUE": "多选解析", "config_id": 2}],
 "ICOM_CHECK_QUESTION_TABLE": [
   {"QUESTION_ID": 20014, "LEVEL_ID": 2001, "QUESTION_CODE": "D", "QUESTION_VALUE": "d", "IF_RIGHT": 0},
   {"QUESTION_ID": 20013, "LEVEL_ID": 2001, "QUESTION_CODE": "C", "QUESTION_VALUE": "c", "IF_RIGHT": 1},
   {"QUESTION_ID": 20012, "LEVEL_ID": 2001, "QUESTION_CODE": "B", "QUESTION_VALUE": "b", "IF_RIGHT": 0},
   {"QUESTION_ID": 20011, "LEVEL_ID": 2001, "QUESTION_CODE": "A", "QUESTION_VALUE": "a", "IF_RIGHT": 1}],
 "ICOM_ALL_LEVEL_TABLE": [
   {"LEVEL_ID": 3100, "TREE_ID": 102, "UPPER_LEVEL_ID": -1, "level_type": 0, "LEVEL_CODE": 1, "LEVEL_VALUE": "案例一", "config_id": 3},
   {"LEVEL_ID": 3101, "TREE_ID": 102, "UPPER_LEVEL_ID": 3100, "LEVEL_CODE": 1, "LEVEL_VALUE": "问一", "EXPLAIN_VALUE": "", "config_id": 3},
   {"LEVEL_ID": 3200, "TREE_ID": 102, "UPPER_LEVEL_ID": -1, "level_type": 1, "LEVEL_CODE": 2, "LEVEL_VALUE": "案例二", "config_id": 3},
   {"LEVEL_ID": 3201, "TREE_ID": 102, "UPPER_LEVEL_ID": 3200, "LEVEL_CODE": 2, "LEVEL_VALUE": "问二", "EXPLAIN_VALUE": "", "config_id": 3},
   {"LEVEL_ID": 3300, "TREE_ID": 102, "UPPER_LEVEL_ID": -1, "level_type": 2, "LEVEL_CODE": 3, "LEVEL_VALUE": "案例三", "config_id": 3},
   {"LEVEL_ID": 3301, "TREE_ID": 102, "UPPER_LEVEL_ID": 3300, "LEVEL_CODE": 3, "LEVEL_VALUE": "问三", "EXPLAIN_VALUE": "", "config_id": 3},
   {"LEVEL_ID": 3400, "TREE_ID": 102, "UPPER_LEVEL_ID": -1, "LEVEL_CODE": 4, "LEVEL_VALUE": "案例四", "config_id": 3},
   {"LEVEL_ID": 3401, "TREE_ID": 102, "UPPER_LEVEL_ID": 3400, "LEVEL_CODE": 4, "LEVEL_VALUE": "问四", "EXPLAIN_VALUE": "", "config_id": 3}],
 "ICOM_ALL_QUESTION_TABLE": [
   {"QUESTION_ID": 31011, "LEVEL_ID": 3101, "QUESTION_CODE": "A", "QUESTION_VALUE": "a", "IF_RIGHT": 1},
   {"QUESTION_ID": 31012, "LEVEL_ID": 3101, "QUESTION_CODE": "B", "QUESTION_VALUE": "b", "IF_RIGHT": 0},
   {"QUESTION_ID": 32011, "LEVEL_ID": 3201, "QUESTION_CODE": "A", "QUESTION_VALUE": "a", "IF_RIGHT": 1},
   {"QUESTION_ID": 32012, "LEVEL_ID": 3201, "QUESTION_CODE": "B", "QUESTION_VALUE": "b", "IF_RIGHT": 1},
   {"QUESTION_ID": 33011, "LEVEL_ID": 3301, "QUESTION_CODE": "A", "QUESTION_VALUE": "a", "IF_RIGHT": 0},
   {"QUESTION_ID": 33012, "LEVEL_ID": 3301, "QUESTION_CODE": "B", "QUESTION_VALUE": "b", "IF_RIGHT": 1},
   {"QUESTION_ID": 34011, "LEVEL_ID": 3401, "QUESTION_CODE": "A", "QUESTION_VALUE": "a", "IF_RIGHT": 1}],
 "ICOM_B_RADIO_LEVEL_TABLE": [
   {"LEVEL_ID": 4100, "TREE_ID": 103, "UPPER_LEVEL_ID": -1, "LEVEL_CODE": 1, "LEVEL_VALUE": "四个选项", "Answer_Count": 4, "config_id": 4},
   {"LEVEL_ID": 4101, "TREE_ID": 103, "UPPER_LEVEL_ID": 4100, "LEVEL_CODE": 1, "LEVEL_VALUE": "第一小题", "ANSWER": "B", "EXPLAIN_VALUE": "略", "config_id": 4},
   {"LEVEL_ID": 4200, "TREE_ID": 103, "UPPER_LEVEL_ID": -1, "LEVEL_CODE": 2, "LEVEL_VALUE": "无选项", "Answer_Count": 0, "config_id": 4},
   {"LEVEL_ID": 4201, "TREE_ID": 103, "UPPER_LEVEL_ID": 4200, "LEVEL_CODE": 2, "LEVEL_VALUE": "第二小题", "ANSWER": "A", "EXPLAIN_VALUE": "说明", "config_id": 4},
   {"LEVEL_ID": 4300, "TREE_ID": 103, "UPPER_LEVEL_ID": -1, "LEVEL_CODE": 3, "LEVEL_VALUE": "二十个", "Answer_Count": 20, "config_id": 4},
   {"LEVEL_ID": 4301, "TREE_ID": 103, "UPPER_LEVEL_ID": 4300, "LEVEL_CODE": 3, "LEVEL_VALUE": "第三小题", "ANSWER": "O", "EXPLAIN_VALUE": "", "config_id": 4}],
 "ICOM_MAIN_LEVEL_TABLE": [
   {"LEVEL_ID": 5001, "TREE_ID": 104, "UPPER_LEVEL_ID": 5000, "LEVEL_CODE": 2, "LEVEL_VALUE": "问答一", "EXPLAIN_VALUE": "要点null", "config_id": 5},
   {"LEVEL_ID": 5000, "TREE_ID": 104, "UPPER_LEVEL_ID": -1, "LEVEL_CODE": 1, "LEVEL_VALUE": "病例", "EXPLAIN_VALUE": "", "config_id": 5}],
 "ICOM_EXERCISE_LEVEL_TABLE": [
   {"LEVEL_ID": 6001, "TREE_ID": 105, "UPPER_LEVEL_ID": -1, "level_type": 1, "LEVEL_CODE": 1, "LEVEL_VALUE": "练一", "EXPLAIN_VALUE": "", "config_id": 1},
   {"LEVEL_ID": 6002, "TREE_ID": 105, "UPPER_LEVEL_ID": -1, "level_type": 1, "LEVEL_CODE": 2, "LEVEL_VALUE": "练二", "EXPLAIN_VALUE": "", "config_id": 1},
   {"LEVEL_ID": 6003, "TREE_ID": 105, "UPPER_LEVEL_ID": -1, "level_type": 2, "LEVEL_CODE": 3, "LEVEL_VALUE": "练三", "EXPLAIN_VALUE": "", "config_id": 2},
   {"LEVEL_ID": 6010, "TREE_ID": 105, "UPPER_LEVEL_ID": -1, "level_type": 3, "LEVEL_CODE": 4, "LEVEL_VALUE": "练习案例", "config_id": 3},
   {"LEVEL_ID": 6011, "TREE_ID": 105, "UPPER_LEVEL_ID": 6010, "level_type": 3, "LEVEL_CODE": 5, "LEVEL_VALUE": "案问", "EXPLAIN_VALUE": "", "config_id": 3},
   {"LEVEL_ID": 6050, "TREE_ID": 105, "UPPER_LEVEL_ID": -1, "level_type": 5, "LEVEL_CODE": 12, "LEVEL_VALUE": "不显示", "config_id": 1},
   {"LEVEL_ID": 6020, "TREE_ID": 105, "UPPER_LEVEL_ID": -1, "level_type": 6, "LEVEL_CODE": 6, "LEVEL_VALUE": "练习简答", "config_id": 5},
   {"LEVEL_ID": 6021, "TREE_ID": 105, "UPPER_LEVEL_ID": 6020, "level_type": 6, "LEVEL_CODE": 7, "LEVEL_VALUE": "简问", "EXPLAIN_VALUE": "答要", "config_id": 5},
   {"LEVEL_ID": 6030, "TREE_ID": 105, "UPPER_LEVEL_ID": -1, "level_type": 8, "LEVEL_CODE": 8, "LEVEL_VALUE": "练习配伍", "Answer_Count": 3, "config_id": 4},
   {"LEVEL_ID": 6031, "TREE_ID": 105, "UPPER_LEVEL_ID": 6030, "level_type": 8, "LEVEL_CODE": 9, "LEVEL_VALUE": "配问", "ANSWER": "C", "EXPLAIN_VALUE": "", "config_id": 4},
   {"LEVEL_ID": 6040, "TREE_ID": 105, "UPPER_LEVEL_ID": -1, "level_type": 7, "LEVEL_CODE": 10, "LEVEL_VALUE": "多选案例", "config_id": 3},
   {"LEVEL_ID": 6041, "TREE_ID": 105, "UPPER_LEVEL_ID": 6040, "level_type": 7, "LEVEL_CODE": 11, "LEVEL_VALUE": "多问", "EXPLAIN_VALUE": "", "config_id": 3}],
 "ICOM_EXERCISE_QUESTION_TABLE": [
   {"QUESTION_ID": 60011, "LEVEL_ID": 6001, "QUESTION_CODE": "A", "QUESTION_VALUE": "a", "IF_RIGHT": 1},
   {"QUESTION_ID": 60021, "LEVEL_ID": 6002, "QUESTION_CODE": "A", "QUESTION_VALUE": "a", "IF_RIGHT": 1},
   {"QUESTION_ID": 60031, "LEVEL_ID": 6003, "QUESTION_CODE": "A", "QUESTION_VALUE": "a", "IF_RIGHT": 1},
   {"QUESTION_ID": 60032, "LEVEL_ID": 6003, "QUESTION_CODE": "B", "QUESTION_VALUE": "b", "IF_RIGHT": 1},
   {"QUESTION_ID": 60111, "LEVEL_ID": 6011, "QUESTION_CODE": "A", "QUESTION_VALUE": "a", "IF_RIGHT": 1},
   {"QUESTION_ID": 60413, "LEVEL_ID": 6041, "QUESTION_CODE": "C", "QUESTION_VALUE": "c", "IF_RIGHT": 1},
   {"QUESTION_ID": 60411, "LEVEL_ID": 6041, "QUESTION_CODE": "A", "QUESTION_VALUE": "a", "IF_RIGHT": 1}],
 "tbl_collect": [
   {"level_id": 1001, "LEVEL_TYPE": 1, "tree_id": 100, "FUNCTION_TYPE": 1},
   {"level_id": 1001, "LEVEL_TYPE": 1, "tree_id": 100, "FUNCTION_TYPE": 2, "notes": "n"},
   {"level_id": 1002, "LEVEL_TYPE": 4, "tree_id": 100, "FUNCTION_TYPE": 1},
   {"level_id": 1003, "LEVEL_TYPE": 1, "tree_id": 100, "FUNCTION_TYPE": 2, "notes": ""},
   {"level_id": 3101, "LEVEL_TYPE": 3, "tree_id": 102, "FUNCTION_TYPE": 1},
   {"level_id": 4101, "LEVEL_TYPE": 8, "tree_id": 103, "FUNCTION_TYPE": 2, "notes": "n"},
   {"level_id": 6001, "LEVEL_TYPE": 4, "tree_id": 105, "FUNCTION_TYPE": 1},
   {"level_id": 6002, "LEVEL_TYPE": 1, "tree_id": 105, "FUNCTION_TYPE": 1}]
})json";

// The button bar's favourite and notes inputs with their captions.
QString favourite(const QString& id, const QString& caption) {
    // Builds the tail of a favourite button, starting at its id attribute so the match holds
    // whatever attributes come before it. For example, favourite("1001", "取消收藏") gives
    // id="scbt_1001", an onclick that goes to the ctfk link for 1001, and that caption. In the
    // expectations, 取消收藏 appears only where tbl_collect holds a FUNCTION_TYPE 1 row for the
    // question under the chapter's own LEVEL_TYPE.
    return QString("id=\"scbt_%1\" onclick=\"window.location.href='http://ctfk%1'\" type=\"button\" value=\"%2\"/>")
        .arg(id, caption);
}
// Same shape as favourite, for the notes button with id notes_<id> and the note link. The
// expectations use 查看笔记 wherever tbl_collect holds a FUNCTION_TYPE 2 row for the question. That
// includes 1003, whose notes field is empty.
QString notes(const QString& id, const QString& caption) {
    return QString("id=\"notes_%1\" onclick=\"window.location.href='http://note%1'\" type=\"button\" value=\"%2\"/>")
        .arg(id, caption);
}
// Builds one answer input plus the letter and separator that come before the choice text. code is
// the question's LEVEL_CODE and appears in the stat link; levelId names the input group;
// questionId makes the input id unique. For example, choice("1", "2001", "20011", "checkbox", "A")
// calls selectCheckboxAnswer, goes to stat1_2001, has name answer_2001 and id answer_select_20011,
// and ends with "A、".
QString choice(const QString& code, const QString& levelId, const QString& questionId, const QString& type,
               const QString& letter) {
    // Any type other than "radio" gets the check-box handler, so a mistyped type quietly selects
    // the wrong script.
    const QString script = type == "radio" ? "selectAnswer" : "selectCheckboxAnswer";
    // The multi-argument arg fills %1 to %6 in one pass. %3 (the level id) and %6 (the letter)
    // each appear twice in the template.
    return QString("<input style=\"cursor:pointer;\" onclick=\"%1(this);window.location.href='http://stat%2_%3'\" "
                   "name=\"answer_%3\" id=\"answer_select_%4\" type=\"%5\" value=\"%6\"/>%6、")
        .arg(script, code, levelId, questionId, type, letter);
}
// One unclosed option element per letter, each followed by a space. "ABC" gives three options, and
// an empty string gives an empty result.
QString options(const QString& letters) {
    QString out;
    for (QChar c : letters) {
        out += QString("<option value=\"%1\">%1 ").arg(c);
    }
    return out;
}
// The B-type answer drop-down, with id problem_<levelId>, then the fixed selected placeholder
// option, then options(letters). For bSelect("4201", "") the placeholder text runs straight into
// </select>.
QString bSelect(const QString& levelId, const QString& letters) {
    return QString(" <select name=\"cars\" onchange=\"B_radio_select(this)\" id=\"problem_%1\"> <option "
                   "value=\"daan\" selected>答案 %2</select>")
        .arg(levelId, options(letters));
}

// Empty when every fragment occurs, each after the previous one.
QString missingInOrder(const QString& content, const QStringList& fragments) {
    // Each search starts where the previous match ended, so matches can't overlap and must appear
    // in the listed order. For content "abcabc" with {"bc", "ab"}: "bc" is found at 1, from
    // becomes 3, and "ab" is found at 3.
    qsizetype from = 0;
    for (const QString& f : fragments) {
        const qsizetype at = content.indexOf(f, from);
        if (at < 0) {
            // The message gives the offset the search started from, so a failure shows which
            // earlier fragment fixed the position.
            return "not found after offset " + QString::number(from) + ": " + f;
        }
        from = at + f.size();
    }
    // A default-constructed QString is empty, and callers test it with isEmpty.
    return {};
}

// Lists every repeat of an id attribute value. A value that occurs three times shows up twice in
// the result.
QStringList duplicateIds(const QString& content) {
    // The \b stops matches inside longer names such as name_id=. Static, so the pattern is
    // compiled only once.
    static const QRegularExpression id("\\bid=\"([^\"]*)\"");
    QSet<QString> seen;
    QStringList duplicates;
    for (auto it = id.globalMatch(content); it.hasNext();) {
        const QString value = it.next().captured(1);
        if (seen.contains(value)) {
            duplicates << value;
        }
        seen.insert(value);
    }
    return duplicates;
}

} // namespace

// Qt Test runs these private slots in order of declaration. Each _data slot feeds rows to the test
// slot of the same name, which then runs once per row.
class TestRenderers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void buttonBarMarkup();
    void singleChoiceQuestionMarkup();
    void chapterMarkup_data();
    void chapterMarkup();
    void firstQuestionsBeginTheChapter_data();
    void firstQuestionsBeginTheChapter();
    void typesWithoutRendererGiveNothing_data();
    void typesWithoutRendererGiveNothing();
    void emptyChapterGivesEmptyContent();
    void sharedQueryObjectsAreLeftAlone();
    void bankTextGoesInClean();

private:
    // The folder holds the bank files that dm_ opens, so it must outlive dm_. cleanupTestCase
    // keeps that order explicitly.
    std::unique_ptr<testsupport::TestProgramFolder> folder_;
    std::unique_ptr<store::TDm_Sqlite> dm_;
};

void TestRenderers::initTestCase() {
    // The folder has to exist before open is given its path. Both objects are shared by every test
    // that follows.
    folder_ = std::make_unique<testsupport::TestProgramFolder>(kBank);
    dm_ = std::make_unique<store::TDm_Sqlite>();
    dm_->open(folder_->appPath());
}

void TestRenderers::cleanupTestCase() {
    // The data module is released before the folder it reads from is removed.
    dm_.reset();
    folder_.reset();
}

void TestRenderers::buttonBarMarkup() {
    const QString expected =
        "<div style=\" width:100%; margin:0px auto; text-align:right;\">"
        "<input onfocus=\"this.blur()\" class=\"button\" id=\"display_answer_42\" name=\"\" type=\"button\" "
        "value=\"显示答案\" onclick='showAnswer(this,\"answer_result_42\")';/>"
        "<input onfocus=\"this.blur()\" class=\"button\" name=\"\" id=\"scbt_42\" "
        "onclick=\"window.location.href='http://ctfk42'\" type=\"button\" value=\"收藏本题\"/>"
        "<input onfocus=\"this.blur()\" class=\"button\" name=\"\" id=\"errorProblem_42\" "
        "onclick=\"window.location.href='http://ctsc42'\" type=\"button\" value=\"错题反馈\"/>"
        "<input onfocus=\"this.blur()\" class=\"button\" name=\"\" id=\"notes_42\" "
        "onclick=\"window.location.href='http://note42'\" type=\"button\" value=\"添加笔记\"/> </div>";
    // ProblemButtonBar is static. Only the id and the favourite and notes captions vary, and the
    // show-answer and error-feedback buttons have fixed text. The comparison is exact, so any
    // change to spacing or attribute order breaks it.
    QCOMPARE(ChapterRenderer::ProblemButtonBar("42", "收藏本题", "添加笔记"), expected);
}

// One question pinned down completely: frame, stem, result element, choices in letter order, buttons, answer block.
void TestRenderers::singleChoiceQuestionMarkup() {
    // Renders the single-choice rows of tree 100. 1001 comes first because of its LEVEL_CODE 1,
    // even though the table lists 1002 before it.
    ChapterRenderer renderer(*dm_);
    const QString content = renderer.Single_Multi_Problem(store::SingleChoice, 100);
    // The stem from the bank goes in as it stands: bold tags, both quote kinds and the character
    // outside the BMP. The choices come out in letter order A, B, C, though the rows are stored as
    // B, A, C. The right answer B comes from IF_RIGHT. The captions show 1001 as collected and
    // noted.
    const QString expected =
        "<div style=\"font-size:18px\"><p><b>A1型题</b></p></div>"
        "<div class=\"wk\" style=\"font-size:16px\" id=\"point_1\">"
        "<span style=\"font-size:16px\" id=\"problem_1001\"><p>1、&nbsp&nbsp<b>阿司匹林</b>的\"作用\" 'x' 𠮷</p>"
        "<div style=\"DISPLAY: none\" value=\"error\" id=\"result_1001\"></div></span>"
        "<input style=\"cursor:pointer;\" onclick=\"selectAnswer(this);window.location.href='http://stat1_1001'\" "
        "name=\"answer_1001\" id=\"answer_select_10011\" type=\"radio\" value=\"A\"/>A、甲 'q' \"d\"</br></br>"
        "<input style=\"cursor:pointer;\" onclick=\"selectAnswer(this);window.location.href='http://stat1_1001'\" "
        "name=\"answer_1001\" id=\"answer_select_10012\" type=\"radio\" value=\"B\"/>B、乙</br></br>"
        "<input style=\"cursor:pointer;\" onclick=\"selectAnswer(this);window.location.href='http://stat1_1001'\" "
        "name=\"answer_1001\" id=\"answer_select_10013\" type=\"radio\" value=\"C\"/>C、丙</br></br>" +
        ChapterRenderer::ProblemButtonBar("1001", "取消收藏", "查看笔记") +
        "<DIV style=\"DISPLAY: none;background-color:#CCE7F5\" id=\"answer_result_1001\" class=\"Answer\" "
        "value=\"B\">正确答案：B<p>答案解析：解析<i>一</i></p></DIV></TD></TR></div>"
        "<div class=\"wk\" style=\"font-size:16px\" id=\"point_2\">";
    // Only the prefix up to the start of question 2 is pinned. On failure the message shows the
    // same length plus 40 characters of the actual output.
    QVERIFY2(content.startsWith(expected), qPrintable(content.left(expected.size() + 40)));
}

void TestRenderers::chapterMarkup_data() {
    // type is the chapter LEVEL_TYPE passed to renderChapter, and tree is the TREE_ID. inOrder
    // must appear in sequence, and absent must not appear anywhere.
    QTest::addColumn<qint64>("type");
    QTest::addColumn<qint64>("tree");
    QTest::addColumn<QStringList>("inOrder");
    QTest::addColumn<QStringList>("absent");

    // The explanation expectations: 1002 ("略") and 1003 ("参见null") get no explanation paragraph.
    // 1004 ("") gets an empty one. 1006 ("NULL值") and 1007 ("略。") show their text. 1005 has no
    // right choice, so its button bar is followed directly by the closing divs and it has no
    // answer block at all.
    QTest::newRow("single: one title, explanation rule, captions by type")
        << qint64(1) << qint64(100)
        << QStringList{"<b>A1型题</b>",
                       "id=\"point_1\"",
                       favourite("1001", "取消收藏"),
                       notes("1001", "查看笔记"),
                       "id=\"point_2\"",
                       favourite("1002", "收藏本题"), // a favourite under type 4 does not count here
                       "id=\"answer_result_1002\" class=\"Answer\" value=\"A\">正确答案：A</DIV></TD></TR></div>",
                       notes("1003", "查看笔记"), // an empty note is still a note
                       "id=\"answer_result_1003\" class=\"Answer\" value=\"A\">正确答案：A</DIV>",
                       "id=\"answer_result_1004\" class=\"Answer\" value=\"B\">正确答案：B<p>答案解析：</p></DIV>",
                       notes("1005", "添加笔记") + " </div></div>",
                       "value=\"A\">正确答案：A<p>答案解析：NULL值</p>",
                       "value=\"A\">正确答案：A<p>答案解析：略。</p>"}
        << QStringList{"X型题", "id=\"answer_result_1005\"", "cursor:hand", "window.location.href("};

    // The stored rows run D to A but are expected in letter order. The right answers A and C are
    // joined as "AC", and no radio input may appear.
    QTest::newRow("multiple: check boxes, right letters in letter order")
        << qint64(2) << qint64(101)
        << QStringList{"<div style=\"font-size:18px\"><p><b>X型题</b></p></div>",
                       "<span style=\"font-size:16px\" id=\"problem_2001\">",
                       choice("1", "2001", "20011", "checkbox", "A") + "a</br></br>",
                       choice("1", "2001", "20012", "checkbox", "B"),
                       choice("1", "2001", "20013", "checkbox", "C"),
                       choice("1", "2001", "20014", "checkbox", "D"),
                       "value=\"AC\">正确答案：AC<p>答案解析：多选解析</p></DIV></TD></TR></div>"}
        << QStringList{"type=\"radio\""};

    // Each top-level row becomes a stem div with no point or problem id, and its level_type
    // decides the input of its child. 0 gives a radio (3101), 1 a check box (3201), and 2 no
    // inputs, so result_3301 runs straight into the button bar. A missing level_type gives a check
    // box (3401). The answer block is shown in every case.
    QTest::newRow("case analysis: input kind from the stem, none for other kinds")
        << qint64(3) << qint64(102)
        << QStringList{"<div style=\"font-size:18px\"><p><b>案例分析题</b></p></div>",
                       "<div style=\"font-size:18px\"><p>案例一</p></div>",
                       "<div class=\"wk\" style=\"font-size:16px\" id=\"point_1\">"
                       "<span style=\"font-size:16px\" id=\"problem_3101\"><p>1、&nbsp&nbsp问一</p>",
                       choice("1", "3101", "31011", "radio", "A"),
                       favourite("3101", "取消收藏"),
                       "value=\"A\">正确答案：A<p>答案解析：</p>",
                       "<p>案例二</p>",
                       choice("2", "3201", "32011", "checkbox", "A"),
                       "value=\"AB\">正确答案：AB",
                       "<p>案例三</p>",
                       "id=\"result_3301\"></div></span><div style=\" width:100%",
                       "id=\"answer_result_3301\" class=\"Answer\" value=\"B\">正确答案：B",
                       "<p>案例四</p>",
                       choice("4", "3401", "34011", "checkbox", "A")}
        << QStringList{"name=\"answer_3301\"", "answer_select_33011", "id=\"problem_3100\""};

    // The option count comes from Answer_Count. 4 lists A to D and 0 lists nothing. 20 is expected
    // to list only A to O (fifteen letters), with no P option. B-type pages have no wk frame, no
    // stat link and no 18px title div.
    QTest::newRow("B-type: option lists for 4, 0 and 20 options")
        << qint64(8) << qint64(103)
        << QStringList{"<p><b>B型题</b></p><p>四个选项</p>" + bSelect("4101", "ABCD") +
                           "<span>1、&nbsp&nbsp第一小题</span><div style=\"DISPLAY: none\" value=\"error\" "
                           "id=\"result_4101\"></div></span>",
                       notes("4101", "查看笔记") + " </div>"
                                                   "<DIV style=\"DISPLAY: none;background-color:#eff9ff\" "
                                                   "id=\"answer_result_4101\" class=\"Answer\" value=\"B\">"
                                                   "正确答案：B<p>答案解析：略</p></DIV></TD></TR>",
                       "<p>无选项</p>" + bSelect("4201", ""), "<p>二十个</p>" + bSelect("4301", "ABCDEFGHIJKLMNO"),
                       "value=\"O\">正确答案：O<p>答案解析：</p></DIV></TD></TR>"}
        << QStringList{"class=\"wk\"", "http://stat", "<option value=\"P\">", "font-size:18px"};

    // Every row becomes a numbered question, the top-level 5000 included, and LEVEL_CODE puts it
    // before 5001. Each gets a 3 by 40 text area and an explanation block with an empty value. The
    // block appears even when the explanation is empty, and "要点null" is shown.
    QTest::newRow("subjective: every row, text area, explanation always")
        << qint64(6) << qint64(104)
        << QStringList{"<p><b>简答题</b></p>"
                       "<span id=\"problem_5000\"><p>1、&nbsp&nbsp病例</p><div style=\"DISPLAY: none\" "
                       "value=\"error\" id=\"result_5000\"></div></span><textarea rows=\"3\" cols=\"40\"></textarea>",
                       "<DIV style=\"DISPLAY: none;background-color:#eff9ff\" id=\"answer_result_5000\" "
                       "class=\"Answer\" value=\"\">答案解析：</DIV></TD></TR>",
                       "<span id=\"problem_5001\"><p>2、&nbsp&nbsp问答一</p>",
                       "value=\"\">答案解析：要点null</DIV></TD></TR>"}
        << QStringList{"class=\"wk\"", "http://stat", "<input style"};

    // Each row's level_type picks how it is drawn, and a section title repeats whenever the kind
    // changes. The expected titles follow config_id through ICOM_SUBJECT_TYPE_CONFIG to
    // ICOM_SUBJECT_TYPE_TABLE. Stems get a bold title with a leading space. Text areas are 20
    // columns wide here, against 40 in the subjective chapter.
    QTest::newRow("exercise: a title at every section change, kinds by row")
        << qint64(4) << qint64(105)
        << QStringList{"<div style=\"font-size:18px\"><p><b>A1型题</b></p></div>"
                       "<div class=\"wk\" style=\"font-size:16px\" id=\"point_1\">"
                       "<span style=\"font-size:18px\" id=\"problem_6001\">",
                       choice("1", "6001", "60011", "radio", "A"),
                       favourite("6001", "取消收藏"),
                       "<span style=\"font-size:18px\" id=\"problem_6002\">",
                       favourite("6002", "收藏本题"), // collected under type 1, counted under 4
                       "<b>X型题</b>",
                       choice("3", "6003", "60031", "checkbox", "A"),
                       "<b>案例分析题</b>",
                       "<div style=\"font-size:18px\"><p><b> 练习案例</b></p></div>"
                       "<div class=\"wk\" style=\"font-size:16px\" id=\"point_5\">"
                       "<span style=\"font-size:18px\" id=\"problem_6011\">",
                       choice("5", "6011", "60111", "radio", "A"),
                       "<b>A1型题</b>", // the section of a row that shows nothing still gets its title
                       "<b>简答题</b></p></div><p>练习简答</p><span id=\"problem_6021\"><p>7、&nbsp&nbsp简问</p>",
                       "<textarea rows=\"3\" cols=\"20\"></textarea>",
                       "value=\"\">答案解析：答要</DIV></TD></TR>",
                       "<b>案例分析题</b>",
                       "<p><b> 多选案例</b></p>",
                       choice("11", "6041", "60411", "checkbox", "A"),
                       "value=\"AC\">正确答案：AC",
                       "<b>B型题</b></p></div><p>练习配伍</p>" + bSelect("6031", "ABC") +
                           "<span>9、&nbsp&nbsp配问</span>",
                       "value=\"C\">正确答案：C<p>答案解析：</p>"}
        << QStringList{"id=\"problem_6010\"", "id=\"problem_6020\"", "id=\"problem_6030\"",
                       "id=\"problem_6040\"", "id=\"problem_6050\"", "不显示"};

    // The config_id of 7001 is 9, which has no row in ICOM_SUBJECT_TYPE_CONFIG, so no title of any
    // kind may appear.
    QTest::newRow("section without a title") << qint64(1) << qint64(107)
                                             << QStringList{"<div class=\"wk\" style=\"font-size:16px\" id=\"point_1\">"
                                                            "<span style=\"font-size:16px\" id=\"problem_7001\">"}
                                             << QStringList{"<b>", "font-size:18px"};
}

void TestRenderers::chapterMarkup() {
    QFETCH(qint64, type);
    QFETCH(qint64, tree);
    QFETCH(QStringList, inOrder);
    QFETCH(QStringList, absent);
    ChapterRenderer renderer(*dm_);
    const QString content = renderer.renderChapter(type, tree);
    // Every row names a chapter that has content, so empty output already means a failure.
    QVERIFY(!content.isEmpty());
    const QString missing = missingInOrder(content, inOrder);
    // On failure the whole page is printed after the message so the nearby markup can be compared.
    QVERIFY2(missing.isEmpty(), qPrintable(missing + "\n--- content:\n" + content));
    for (const QString& a : absent) {
        QVERIFY2(!content.contains(a), qPrintable("unexpected: " + a));
    }
    // Comparing with an empty list makes a failure print the repeated ids themselves.
    QCOMPARE(duplicateIds(content), QStringList());
}

void TestRenderers::firstQuestionsBeginTheChapter_data() {
    QTest::addColumn<qint64>("type");
    QTest::addColumn<qint64>("tree");
    // The expected number of units is where stoppedEarly turns false. Examples: 7 for rows 1001 to
    // 1007, 4 for the four case stems with one question each, and 2 for the two subjective rows.
    QTest::addColumn<int>("questions"); // questions and shared stems the chapter shows
    QTest::newRow("single") << qint64(1) << qint64(100) << 7;
    QTest::newRow("multiple") << qint64(2) << qint64(101) << 1;
    QTest::newRow("case analysis") << qint64(3) << qint64(102) << 4;
    QTest::newRow("B-type") << qint64(8) << qint64(103) << 3;
    QTest::newRow("subjective") << qint64(6) << qint64(104) << 2;
    QTest::newRow("exercise") << qint64(4) << qint64(105) << 7;
}

// The first questions of a chapter are the start of its whole text, ending where the rest can be appended to the
// page; the whole chapter is never stopped early.
void TestRenderers::firstQuestionsBeginTheChapter() {
    QFETCH(qint64, type);
    QFETCH(qint64, tree);
    QFETCH(int, questions);
    ChapterRenderer renderer(*dm_);
    // Without a limit the call renders everything. Later calls reuse the same renderer, and
    // stoppedEarly reports only the most recent call.
    const QString whole = renderer.renderChapter(type, tree);
    QVERIFY(!renderer.stoppedEarly());
    QString before;
    // The loop runs one past the count, so both the limit equal to the count and one above it must
    // give the whole text.
    for (int limit = 0; limit <= questions + 1; ++limit) {
        const QString first = renderer.renderChapter(type, tree, limit);
        // A limit below the count must stop early, and any other limit must not.
        QCOMPARE(renderer.stoppedEarly(), limit < questions);
        if (!renderer.stoppedEarly()) {
            QCOMPARE(first, whole);
            continue;
        }
        // A stopped render must be a strict prefix of the whole text, so it can be shown first and
        // the rest appended later.
        QVERIFY2(whole.startsWith(first) && first.size() < whole.size(), qPrintable(QString::number(limit)));
        QVERIFY(first.startsWith(before));
        // Each larger limit must add text. Only limit 0 may give the same (possibly empty) text as
        // the starting value of before.
        QVERIFY(first.size() > before.size() || limit == 0);
        before = first;
        if (!first.isEmpty()) {
            // pages::contentCuts, given the whole text, the prefix length and 1, must return that
            // length as its first value. So the prefix ends exactly where contentCuts would cut.
            // An empty prefix is not checked.
            QCOMPARE(pages::contentCuts(whole, first.size(), 1).value(0), first.size());
        }
    }
}

// Each row is "renderer:type", where the type is one that renderer (or renderChapter, for
// dispatch) does not handle.
void TestRenderers::typesWithoutRendererGiveNothing_data() {
    QTest::addColumn<QString>("call");
    QTest::newRow("single renderer, type 3") << "single:3";
    QTest::newRow("case renderer, type 1") << "case:1";
    QTest::newRow("B-type renderer, type 6") << "b:6";
    QTest::newRow("subjective renderer, type 8") << "subjective:8";
    QTest::newRow("dispatch, type 0") << "dispatch:0";
    QTest::newRow("dispatch, type 5") << "dispatch:5";
    QTest::newRow("dispatch, type 7") << "dispatch:7";
}

void TestRenderers::typesWithoutRendererGiveNothing() {
    QFETCH(QString, call);
    // section splits the row at the first colon into the renderer name and the numeric type.
    const QString which = call.section(':', 0, 0);
    const QString flag = call.section(':', 1);
    ChapterRenderer r(*dm_);
    QString content;
    // The number is cast straight to store::LevelType. Values 0, 5 and 7 are expected to have no
    // renderer behind the dispatch.
    const auto type = static_cast<store::LevelType>(flag.toInt());
    if (which == "single") {
        content = r.Single_Multi_Problem(type, 102);
    } else if (which == "case") {
        content = r.CaseAnalyse(type, 100);
    } else if (which == "b") {
        content = r.B_Radio(type, 104);
    } else if (which == "subjective") {
        content = r.Subjective(type, 103);
    } else {
        content = r.renderChapter(type, 100);
    }
    // A null QString is required, not just an empty one. That is how an unhandled type differs
    // from an empty chapter, which gives an empty but non-null string.
    QVERIFY(content.isNull());
}

void TestRenderers::emptyChapterGivesEmptyContent() {
    ChapterRenderer r(*dm_);
    // 106 has no question rows, 999 is not in the tree table, and -1 is the root's parent id. Each
    // must give empty, non-null text.
    for (const qint64 tree : {106, 999, -1}) {
        const QString content = r.renderChapter(1, tree);
        QVERIFY(!content.isNull());
        QVERIFY(content.isEmpty());
    }
    // The exercise renderer must also give empty, non-null text for a chapter without rows.
    QVERIFY(!r.renderChapter(4, 106).isNull());
    QVERIFY(r.renderChapter(4, 106).isEmpty());
}

// The renderers own their statements: a window reading the current row of one of the data module's query objects
// while a page is built finds that row still there.
void TestRenderers::sharedQueryObjectsAreLeftAlone() {
    // Ordered by TREE_ID, the 11 tree rows start 1, 10, 100, so row 2 holds TREE_ID 100. That is
    // the value checked after rendering.
    const QString sql = QStringLiteral("select * from ICOM_QUESTION_TREE_TABLE order by TREE_ID");
    const std::vector<store::Query*> shared{&dm_->Qry_Temp, &dm_->Qry_Detail_Content, &dm_->Qry_Radio_Answer,
                                            &dm_->Qry_Two_Level, &dm_->Qry_Collect};
    for (store::Query* q : shared) {
        q->open(sql);
        q->setCurrentRow(2);
    }
    ChapterRenderer r(*dm_);
    // Types and trees are paired as 100 + type, so several pairs don't match their tree. The check
    // is only that each type renders something non-null while the shared queries sit open.
    for (const qint64 type : {1, 2, 3, 4, 6, 8}) {
        QVERIFY(!r.renderChapter(type, 100 + type).isNull());
    }
    // Each shared query must keep its SQL, row count, current row and the value of that row after
    // every render.
    for (store::Query* q : shared) {
        QCOMPARE(q->sql(), sql);
        QCOMPARE(q->rowCount(), 11);
        QCOMPARE(q->currentRow(), 2);
        QCOMPARE(q->number(QStringLiteral("TREE_ID")), 100);
    }
}

// A chapter whose texts carry scripts, handlers, active elements, unbalanced tags and a choice letter that breaks out
// of its attribute: the page keeps the formatting and its own markup, and nothing of the rest.
void TestRenderers::bankTextGoesInClean() {
    ChapterRenderer r(*dm_);
    // Tree 108 holds rows 8001 and 8002, whose stems, explanations and choices mix formatting tags
    // with scripts, handlers, forms and stray closing tags.
    const QString content = r.renderChapter(1, 108);
    // (The unclosed text area's content stays, as text: "<a href=...>" escaped, not a link.)
    for (const char* active : {"<script", "onerror", "<a ", "<textarea", "<meta", "<iframe", "<form", "<select"}) {
        // The check is case-insensitive, so upper-case or mixed-case forms of these tags fail it
        // too.
        QVERIFY2(!content.contains(QLatin1String(active), Qt::CaseInsensitive), active);
    }
    // The letter that tries to leave its attribute stays inside it (and shows as text).
    QVERIFY(!content.contains(QRegularExpression("<[^>]*onclick=\"x\\(\\)")));
    // The expected order: bold survives and the stem's open div is closed before </p>. The choice
    // code is escaped with &quot; inside value. Underline survives. The text area's content stays
    // with its link escaped. The stray closing tags after the second stem are dropped, leaving
    // just "二". The iframe goes while the subscript stays.
    const QString missing = missingInOrder(
        content, {"<b>粗</b><div></div></p>", "id=\"result_8001\"", "value=\"A&quot; onclick=&quot;x()\"/>",
                  "<u>甲</u>", "<p>答案解析：解析&lt;a href='javascript:alert(1)'&gt;", "id=\"point_2\"",
                  "<p>2、&nbsp&nbsp二</p>", "答案解析：H<sub>2</sub>O</p></DIV></TD></TR></div>"});
    QVERIFY2(missing.isEmpty(), qPrintable(missing + "\n--- content:\n" + content));
    // Every frame the page opens is closed by the page itself: bank text neither closes nor leaves one open.
    QCOMPARE(content.count("<div"), content.count("</div>"));
}

// Generates main with a core application only, since rendering and the data module need no GUI.
QTEST_GUILESS_MAIN(TestRenderers)
#include "tst_renderers.moc"
