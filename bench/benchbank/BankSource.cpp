/*
 * Generates a synthetic question bank as one JSON byte array shaped as the bank builder's source,
 * where each top-level key names a table and holds an array of row objects. BankMaker builds it in
 * a fixed order: first the fixed configuration and outline tables, then the part and section tree,
 * then the chapters of each kind. Every row goes to Writer, which buffers rows per table and joins
 * them in document(). All randomness comes from the one seeded engine in Writer, and all ids come
 * from counters in BankMaker. So the same seed and size give the same bytes, as long as the
 * sequence of calls stays the same.
 */
#include "benchbank/BankSource.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <random>

namespace benchbank {

namespace {

// Chapter types of the question tree (LEVEL_TYPE) and their shares of the bank's questions, in percent.
enum Kind { Single = 1, Multiple = 2, Case = 3, Exercise = 4, Reading = 5, Open = 6, BType = 8 };
// One entry of kShares: a chapter kind and the percent of the requested question total it should
// receive.
struct Share {
    Kind kind;
    int percent;
};
// The percents add up to 100. Reading has no share and only gets the empty chapter make() appends
// last. Single's share includes the 1,010 questions of the two fixed chapters, which make()
// subtracts from it.
constexpr Share kShares[] = {{Single, 50}, {Multiple, 20}, {Case, 12}, {Exercise, 6}, {BType, 7}, {Open, 5}};
// Upper size of a chapter built from a share; a larger quota is cut into chapters of this size
// plus one remainder chapter.
constexpr int kChapterSize = 300;

// Word pool that text() draws from, each entry equally likely.
const QStringList& words() {
    // Drug and clinical vocabulary; 𫫇 and 𬌗 lie outside the Basic Multilingual Plane, 䓬 outside GBK.
    static const QStringList list{QStringLiteral("阿司匹林"),     QStringLiteral("布洛芬"),
                                  QStringLiteral("对乙酰氨基酚"), QStringLiteral("青霉素"),
                                  QStringLiteral("头孢曲松"),     QStringLiteral("氨茶碱"),
                                  QStringLiteral("地高辛"),       QStringLiteral("胰岛素"),
                                  QStringLiteral("二甲双胍"),     QStringLiteral("硝苯地平"),
                                  QStringLiteral("华法林"),       QStringLiteral("地尔硫䓬"),
                                  QStringLiteral("利奈唑胺"),     QStringLiteral("𫫇唑烷酮类"),
                                  QStringLiteral("𬌗面"),      QStringLiteral("吸收"),
                                  QStringLiteral("分布"),         QStringLiteral("代谢"),
                                  QStringLiteral("排泄"),         QStringLiteral("不良反应"),
                                  QStringLiteral("禁忌证"),       QStringLiteral("适应证"),
                                  QStringLiteral("剂量"),         QStringLiteral("患者"),
                                  QStringLiteral("mg"),           QStringLiteral("，"),
                                  QStringLiteral("的"),           QStringLiteral("下列"),
                                  QStringLiteral("正确"),         QStringLiteral("错误"),
                                  QStringLiteral("作用"),         QStringLiteral("血药浓度"),
                                  QStringLiteral("肝药酶"),       QStringLiteral("半衰期"),
                                  QStringLiteral("。"),           QStringLiteral("（"),
                                  QStringLiteral("）"),           QStringLiteral("CYP3A4"),
                                  QStringLiteral("受体"),         QStringLiteral("抑制")};
    return list;
}

// Markup as real banks carry it, put around a word now and then.
const QStringList& marks() {
    // Each template puts the drawn word at %1; in the last one the word ends up inside the image
    // file name.
    static const QStringList list{QStringLiteral("<b>%1</b>"),
                                  QStringLiteral("%1<sub>2</sub>"),
                                  QStringLiteral("Ca<sup>2+</sup>%1"),
                                  QStringLiteral("%1<br/>"),
                                  QStringLiteral("<span style=\"color:red\">%1</span>"),
                                  QStringLiteral("<img src=\"images/t%1.png\">")};
    return list;
}

// Holds the only random engine and the per-table row buffers. Every random value of the bank comes
// from between(), so adding, dropping or reordering a single draw anywhere shifts every later
// value for the same seed.
class Writer {
public:
    explicit Writer(unsigned seed) : random_(seed) {}

    // Inclusive on both ends, as std::uniform_int_distribution is; the distribution keeps no state
    // between calls, only the engine does.
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    // Draws the word count in [minWords, maxWords] first. Then for each word it draws a pool index
    // and a roll of 0..40, where only 0 wraps the word in a random markup template, so about one
    // word in 41 gets markup. Words are joined with no separator.
    QString text(int minWords, int maxWords) {
        QString out;
        for (int i = between(minWords, maxWords); i > 0; --i) {
            const QString& word = words().at(between(0, int(words().size()) - 1));
            out += between(0, 40) == 0 ? marks().at(between(0, int(marks().size()) - 1)).arg(word) : word;
        }
        return out;
    }

    // An explanation of a few hundred characters, now and then with a table.
    QString explanation() {
        QString out = text(60, 160);
        // One chance in 31 of appending a two-row HTML table whose second row holds two short
        // random texts.
        if (between(0, 30) == 0) {
            const QString dose = text(2, 4);
            const QString effect = text(2, 4);
            out += QStringLiteral("<table border=\"1\"><tr><td>剂量</td><td>作用</td></tr><tr><td>") + dose +
                   QStringLiteral("</td><td>") + effect + QStringLiteral("</td></tr></table>");
        }
        return out;
    }

    // Appends one row to a table's JSON array.
    void row(const char* table, const QJsonObject& values) {
        // operator[] creates an empty buffer the first time a table name is seen. The comma goes
        // before every row but the first, so the buffer always holds a valid array body.
        QByteArray& rows = tables_[table];
        if (!rows.isEmpty()) {
            rows += ',';
        }
        rows += QJsonDocument(values).toJson(QJsonDocument::Compact);
    }

    // Joins the buffers as {"name":[rows],...}. QMap iterates by key, so tables come out sorted by
    // name, whatever order their rows were written in.
    QByteArray document() const {
        QByteArray out = "{";
        for (auto it = tables_.begin(); it != tables_.end(); ++it) {
            // out holds only the opening brace until the first table is added, so commas land
            // between tables only.
            if (out.size() > 1) {
                out += ',';
            }
            out += '"' + it.key() + "\":[" + it.value() + ']';
        }
        return out + '}';
    }

private:
    std::mt19937 random_;
    QMap<QByteArray, QByteArray> tables_;
};

class BankMaker {
public:
    explicit BankMaker(unsigned seed) : w_(seed) {}

    // Meant for one call per instance: the counters and sections_ keep growing, so a second call
    // would append another full set of every table to the same Writer.
    QByteArray make(int questions) {
        fixedTables();
        // tree() must run before any chapter(), because chapter() takes its section from sections_
        // and needs that list filled.
        tree();
        // One chapter of 10 and one of 1,000 single choices, then chapters of 300 of every kind by their shares.
        chapter(Single, 10);
        chapter(Single, 1000);
        // Questions left to place after the two fixed chapters. A total below 1,010 gives 0 here,
        // so such a bank still holds those 1,010 single choices and, besides them, only the empty
        // Reading chapter.
        int remaining = std::max(0, questions - 1010);
        for (const Share& share : kShares) {
            // Integer division rounds each share down. For example, with 50,000, Single gets
            // 25,000 - 1,010 = 23,990, split into 79 chapters of 300 and one of 290. Multiple gets
            // 10,000, Case 6,000, Exercise 3,000, BType 3,500 and Open 2,500, which leaves 0.
            int quota = questions * share.percent / 100 - (share.kind == Single ? 1010 : 0);
            // Clamping to remaining keeps later shares from overshooting once rounding or the
            // fixed chapters have used up the budget; a negative quota becomes 0.
            quota = std::min(std::max(0, quota), remaining);
            while (quota > 0) {
                // For every kind used here, chapter() returns exactly the size it is asked for, so
                // each pass lowers quota and the loop ends.
                const int made = chapter(share.kind, std::min(quota, kChapterSize));
                quota -= made;
                remaining -= made;
            }
        }
        // What the rounding leaves goes into extra single-choice chapters.
        while (remaining > 0) {
            remaining -= chapter(Single, std::min(remaining, kChapterSize));
        }
        // An empty Reading chapter: only its tree node is written.
        chapter(Reading, 0);
        return w_.document();
    }

private:
    // Writes the rows that do not depend on the question count: six section titles with ids 1..6
    // in two tables, four exam type rows, one subject row, and an outline of 4 parts with 10
    // chapters each. Its text draws come first in the random stream.
    void fixedTables() {
        const char* const sections[] = {
            "一、单选题（A1/A2型题）", "二、配伍选择题（B型题）",        "三、综合分析选择题",
            "四、多项选择题（X型题）", "五、案例分析题（不定项选择题）", "六、主观题（病例讨论与简答）"};
        for (int i = 0; i < 6; ++i) {
            w_.row("ICOM_SUBJECT_TYPE_CONFIG", {{"CONFIG_ID", i + 1}, {"SUBJECT_TYPE_ID", i + 1}});
            w_.row("ICOM_SUBJECT_TYPE_TABLE",
                   {{"SUBJECT_TYPE_ID", i + 1}, {"SUBJECT_TYPE_TITLE", QString::fromUtf8(sections[i])}});
        }
        const struct {
            int type;
            const char* title;
            int real;
            int count;
        } exam[] = {{1, "单选题", 1, 20}, {2, "多选题", 2, 10}, {3, "共用题干单选题", 99, 0}, {7, "案例分析题", 88, 0}};
        for (int i = 0; i < 4; ++i) {
            w_.row("problem_type_config", {{"CONFIG_ID", i + 1},
                                           {"SUBJECT_TYPE_ID", exam[i].type},
                                           {"SUBJECT_TYPE_TITLE", QString::fromUtf8(exam[i].title)},
                                           {"Real_Type_id", exam[i].real},
                                           {"PROBLEM_NO", exam[i].count}});
        }
        w_.row("kemu", {{"ID", QStringLiteral("主管药师（中级）")}, {"mz", "zgys"}});
        for (int part = 1; part <= 4; ++part) {
            w_.row("ICOM_OUTLINE_TABLE", {{"OUTLINE_ID", part},
                                          {"ICO_OUTLINE_ID", -1},
                                          {"SUBJECT_ID", 1},
                                          {"OUTLINE_TITLE", QStringLiteral("第%1部分").arg(part)}});
            for (int c = 1; c <= 10; ++c) {
                // Chapter outline ids are part*100+c, e.g. part 3, chapter 7 gives 307, which
                // cannot clash with the part ids 1..4.
                const int id = part * 100 + c;
                w_.row("ICOM_OUTLINE_TABLE",
                       {{"OUTLINE_ID", id},
                        {"ICO_OUTLINE_ID", part},
                        {"SUBJECT_ID", 1},
                        {"OUTLINE_TITLE", QString(QStringLiteral("第%1章 ").arg(c) + w_.text(2, 5))}});
                w_.row("ICOM_OUTLINE_VALUE_TABLE",
                       {{"OUTLINE_ID", id},
                        {"OUTLINE_VALUE_STR",
                         QString(QStringLiteral("<p>") + w_.explanation() + QStringLiteral("</p>"))}});
            }
        }
    }

    // Four subject parts of five sections each; chapters are spread over the sections in turn.
    void tree() {
        // Part nodes get ids 1..4 and section nodes get part*10+s (11..15, 21..25, up to 45).
        // Chapter ids start at 1000, above both ranges.
        for (int part = 1; part <= 4; ++part) {
            node(part, -1, 0, QStringLiteral("药学专业知识（%1）").arg(part));
            for (int s = 1; s <= 5; ++s) {
                const int section = part * 10 + s;
                node(section, part, 0, QStringLiteral("第%1单元 ").arg(s) + w_.text(1, 3));
                // Sections are recorded in creation order, so chapter() places chapters under 11,
                // 12, ... 45 and then starts again at 11.
                sections_.push_back(section);
            }
        }
    }

    // order_ grows with every node of any level, so ORDERNUMBER follows creation order across
    // parts, sections and chapters.
    void node(int id, int parent, int type, const QString& title) {
        w_.row("ICOM_QUESTION_TREE_TABLE", {{"TREE_ID", id},
                                            {"ICO_TREE_ID", parent},
                                            {"SUBJECT_ID", 1},
                                            {"TREE_TITLE", title},
                                            {"LEVEL_TYPE", type},
                                            {"ORDERNUMBER", order_++}});
    }

    // Writes count choices lettered A, B, and so on, with ids from one counter shared by all
    // choice tables. Choice c is right when bit c of right is set; e.g. right 5 (binary 101) marks
    // A and C.
    void choices(const char* table, int levelId, int count, int right) {
        for (int c = 0; c < count; ++c) {
            w_.row(table, {{"QUESTION_ID", nextChoice_++},
                           {"LEVEL_ID", levelId},
                           {"QUESTION_CODE", QString(QChar(u'A' + c))},
                           {"QUESTION_VALUE", w_.text(2, 6)},
                           {"IF_RIGHT", (right >> c) & 1}});
        }
    }

    // A question row of a level table; stems have code 0, upper -1 and no explanation.
    QJsonObject question(int tree, int code, int upper, int config, bool stem) {
        // Level ids come from one counter starting at 100000 and shared by all level tables. A
        // level id is therefore unique across the bank, and sub-questions can point to their stem
        // by it.
        QJsonObject q{{"LEVEL_ID", nextLevel_++},
                      {"TREE_ID", tree},
                      {"SUBJECT_ID", 1},
                      {"LEVEL_CODE", code},
                      {"LEVEL_VALUE", stem ? w_.text(30, 80) : w_.text(8, 30)},
                      {"config_id", config}};
        // An upper of 0 writes no UPPER_LEVEL_ID column at all; plain single and multiple choices
        // use this. Stems and standalone exercise questions pass -1, and sub-questions pass their
        // stem's id.
        if (upper != 0) {
            q.insert("UPPER_LEVEL_ID", upper);
        }
        // Stems get no EXPLAIN_VALUE, so they also skip the draws that explanation() would take.
        if (!stem) {
            q.insert("EXPLAIN_VALUE", w_.explanation());
        }
        return q;
    }

    // Exactly one of the five bits is set, so there is one right choice out of A..E.
    int singleRight() { return 1 << w_.between(0, 4); }
    // Gives a mask from 3 to 31 over the five choices; draws of 1 and 2 are raised to 3, which
    // marks A and B.
    int multipleRight() { return std::max(3, w_.between(1, 31)); }

    // Appends a chapter of about `size` questions of the kind; returns how many it holds.
    int chapter(Kind kind, int size) {
        const int tree = nextTree_++;
        // The section is the chapter count modulo the 20 sections; e.g. the 21st chapter goes back
        // to section 11.
        const int section = sections_.at(chapterCount_ % sections_.size());
        ++chapterCount_;
        // The node's LEVEL_TYPE is the Kind value. The title uses the count after the increment,
        // so the first chapter is numbered 1.
        node(tree, section, kind, QStringLiteral("第%1节 ").arg(chapterCount_) + w_.text(2, 5));
        int code = 0;
        // code counts questions, not rows: stems keep code 0, and only answerable questions take
        // the next code. The loop therefore ends with code equal to size. With size 0, no question
        // is written and the chapter is only its tree node.
        while (code < size) {
            switch (kind) {
            case Single:
            case Multiple: {
                const QJsonObject q = question(tree, ++code, 0, kind == Single ? 1 : 4, false);
                w_.row(kind == Single ? "ICOM_RADIO_LEVEL_TABLE" : "ICOM_CHECK_LEVEL_TABLE", q);
                choices(kind == Single ? "ICOM_RADIO_QUESTION_TABLE" : "ICOM_CHECK_QUESTION_TABLE",
                        q["LEVEL_ID"].toInt(), 5, kind == Single ? singleRight() : multipleRight());
                break;
            }
            case Case: {
                // Shared stems (sub-questions of one answer) and cases (several), three to five sub-questions.
                const int stemType = w_.between(0, 9) < 6 ? 0 : 1;
                QJsonObject stem = question(tree, 0, -1, 3, true);
                stem.insert("level_type", stemType);
                w_.row("ICOM_ALL_LEVEL_TABLE", stem);
                // The code < size test can cut the last stem short, so a chapter may end with a
                // stem of fewer than three sub-questions.
                for (int s = w_.between(3, 5); s > 0 && code < size; --s) {
                    QJsonObject sub = question(tree, ++code, stem["LEVEL_ID"].toInt(), 3, false);
                    sub.insert("level_type", stemType);
                    w_.row("ICOM_ALL_LEVEL_TABLE", sub);
                    choices("ICOM_ALL_QUESTION_TABLE", sub["LEVEL_ID"].toInt(), 5,
                            stemType == 0 ? singleRight() : multipleRight());
                }
                break;
            }
            case Exercise: {
                // Mostly single and multiple choices, now and then a shared stem with two sub-questions.
                const int pick = w_.between(0, 9);
                // Draws 0..4 give a single choice (level_type 1), 5..7 a multiple choice (2), and
                // 8..9 a type-3 stem with two single-choice sub-questions.
                if (pick < 8) {
                    QJsonObject q = question(tree, ++code, -1, 5, false);
                    q.insert("level_type", pick < 5 ? 1 : 2);
                    w_.row("ICOM_EXERCISE_LEVEL_TABLE", q);
                    choices("ICOM_EXERCISE_QUESTION_TABLE", q["LEVEL_ID"].toInt(), 5,
                            pick < 5 ? singleRight() : multipleRight());
                } else {
                    QJsonObject stem = question(tree, 0, -1, 5, true);
                    stem.insert("level_type", 3);
                    w_.row("ICOM_EXERCISE_LEVEL_TABLE", stem);
                    for (int s = 0; s < 2 && code < size; ++s) {
                        QJsonObject sub = question(tree, ++code, stem["LEVEL_ID"].toInt(), 5, false);
                        sub.insert("level_type", 1);
                        w_.row("ICOM_EXERCISE_LEVEL_TABLE", sub);
                        choices("ICOM_EXERCISE_QUESTION_TABLE", sub["LEVEL_ID"].toInt(), 5, singleRight());
                    }
                }
                break;
            }
            case BType: {
                // Five lettered options on the stem, two to four sub-questions each naming its right letter.
                QJsonObject stem = question(tree, 0, -1, 2, true);
                QString options;
                for (int c = 0; c < 5; ++c) {
                    options += QString(QChar(u'A' + c)) + QStringLiteral("．") + w_.text(1, 2) + QLatin1Char(' ');
                }
                stem.insert("LEVEL_VALUE", options);
                stem.insert("Answer_Count", 5);
                w_.row("ICOM_B_RADIO_LEVEL_TABLE", stem);
                // Sub-questions carry their right letter in ANSWER and get no choice rows; they
                // pick from the stem's five options.
                for (int s = w_.between(2, 4); s > 0 && code < size; --s) {
                    QJsonObject sub = question(tree, ++code, stem["LEVEL_ID"].toInt(), 2, false);
                    sub.insert("Answer_Count", 5);
                    sub.insert("ANSWER", QString(QChar(u'A' + w_.between(0, 4))));
                    w_.row("ICOM_B_RADIO_LEVEL_TABLE", sub);
                }
                break;
            }
            case Open: {
                // The stem carries a fixed instruction as its explanation, and its sub-questions
                // get no choice rows.
                QJsonObject stem = question(tree, 0, -1, 6, true);
                stem.insert("EXPLAIN_VALUE", QStringLiteral("请结合病例资料，逐题作答。"));
                w_.row("ICOM_MAIN_LEVEL_TABLE", stem);
                for (int s = w_.between(2, 3); s > 0 && code < size; --s) {
                    w_.row("ICOM_MAIN_LEVEL_TABLE", question(tree, ++code, stem["LEVEL_ID"].toInt(), 6, false));
                }
                break;
            }
            // Reading is only passed with size 0, where the loop never runs.
            case Reading:
                return 0;
            }
        }
        return code;
    }

    Writer w_;
    std::vector<int> sections_;
    int order_ = 1;
    // Chapter ids start here, above the part and section ids.
    int nextTree_ = 1000;
    int chapterCount_ = 0;
    int nextLevel_ = 100000;
    int nextChoice_ = 1;
};

} // namespace

// Builds the whole bank in one pass on a fresh maker, so equal arguments always give equal bytes.
QByteArray bankSource(int questions, unsigned seed) {
    return BankMaker(seed).make(questions);
}

} // namespace benchbank
