#include "common/Program.h"
#include "pages/PageView.h"
#include "pages/renderers/QuestionMarkup.h"

#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "support/WebTestMain.h"

#include <cmath>
#include <memory>

using namespace pages;

namespace {

const renderers::Captions kCaptions = renderers::Captions::fromCounts(0, 0);

// A choice question as the renderers write it; choice ids are the LEVEL_ID followed by the letter's position.
QString choiceQuestion(renderers::ChoiceInput input, const QString& levelId, const QString& code,
                       const QString& letters, const QString& right) {
    QList<renderers::Choice> choices;
    for (qsizetype i = 0; i < letters.size(); ++i) {
        const QString letter(letters.at(i));
        choices.append(
            {levelId + QString::number(i + 1), letter, QStringLiteral("选项") + letter, right.contains(letter)});
    }
    QString html;
    renderers::appendChoiceQuestion(html, renderers::StemLayout::Choice16, input, levelId, code,
                                    QStringLiteral("第%1题 stem").arg(code), choices, kCaptions, QString());
    // Examination pages also carry the element that receives the candidate's answer.
    return html + QStringLiteral("<div style=\"display:none\" value=\"none\" id=\"useranswer_%1\"></div>").arg(levelId);
}

// One radio question (LEVEL_ID 42, number 1, right answer B: choice 422).
QString radioQuestion() {
    return choiceQuestion(renderers::ChoiceInput::Radio, QStringLiteral("42"), QStringLiteral("1"),
                          QStringLiteral("ABCDE"), QStringLiteral("B"));
}

// One multiple-choice question (LEVEL_ID 43, number 2, right answer AC: choices 431 and 433).
QString checkboxQuestion() {
    return choiceQuestion(renderers::ChoiceInput::Checkbox, QStringLiteral("43"), QStringLiteral("2"),
                          QStringLiteral("ABCD"), QStringLiteral("AC"));
}

// One B-type sub-question (LEVEL_ID 77, right answer B) with its placeholder option.
QString bTypeQuestion() {
    QString html;
    renderers::appendBTypeQuestion(html, renderers::bTypeOptions(2), QStringLiteral("77"), QStringLiteral("3"),
                                   QStringLiteral("配伍"), kCaptions, QStringLiteral("B"), QString());
    return html;
}

// Acts as the user: click(id) clicks an input, choose(id, value) picks an option of a select list.
const QString kUserActions = QStringLiteral("function click(id){document.getElementById(id).click();}"
                                            "function choose(id,v){var s=document.getElementById(id);s.value=v;"
                                            "s.dispatchEvent(new Event('change'));}");

} // namespace

class TestPages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void heads_data();
    void heads();
    void answerScripts_data();
    void answerScripts();
    void showAnswerToggles();
    void showpointScrolls();
    void showallanswerOpensEveryAnswer();
    void choiceClickArrivesAsOneCommand();
    void commandDuringLoad();
    void clickDuringParsingIsDropped();
    void loadsInARow_data();
    void loadsInARow();
    void pageOverTwoMegabytesLoadsFully();
    void textOutsideGbkSurvives();
    void writeRenamesButton();
    void pictureFromProgramFolder();
    void resultsForAGoneViewAreDropped();

private:
    bool load(const QString& content, bool exam = false);
    QVariant js(const QString& script) { return EvaluatePageScript(view_.get(), script); }

    QTemporaryDir programFolder_;
    std::unique_ptr<PageView> view_;
};

void TestPages::initTestCase() {
    QVERIFY(programFolder_.isValid());
    common::program().AppPath = programFolder_.path() + QLatin1Char('/');
    QVERIFY(QDir(programFolder_.path()).mkpath(QStringLiteral("images")));
    QImage picture(37, 23, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(programFolder_.filePath(QStringLiteral("images/x.png"))));
}

void TestPages::init() {
    view_ = std::make_unique<PageView>(common::program().AppPath);
    // As the practice window: the renderers' choices and buttons send commands, which must not leave the page.
    view_->setAcceptedCommands({CommandWord::Ctfk, CommandWord::Ctsc, CommandWord::Note, CommandWord::Stat});
    view_->resize(800, 600);
    view_->show();
}

void TestPages::cleanup() {
    view_.reset();
}

bool TestPages::load(const QString& content, bool exam) {
    if (exam) {
        LoadExamPageHtml(view_.get(), content);
    } else {
        LoadPageHtml(view_.get(), content);
    }
    return WaitForPageReady(view_.get());
}

void TestPages::heads_data() {
    QTest::addColumn<bool>("exam");
    QTest::addColumn<QStringList>("functions");
    QTest::addColumn<int>("styleRules");
    QTest::newRow("standard") << false
                              << QStringList{"showAnswer", "scbt", "selectAnswer", "selectCheckboxAnswer",
                                             "B_radio_select"}
                              << 4;
    QTest::newRow("examination") << true << QStringList{"showAnswer", "scbt", "selectAnswer", "selectCheckboxAnswer"}
                                 << 0;
}

// Empty content still gives the whole head: this is how the collections view clears itself.
void TestPages::heads() {
    QFETCH(bool, exam);
    QFETCH(QStringList, functions);
    QFETCH(int, styleRules);

    QVERIFY(load(QString(), exam));
    for (const QString& name : functions) {
        QCOMPARE(js(QStringLiteral("typeof ") + name).toString(), QStringLiteral("function"));
    }
    QCOMPARE(js(QStringLiteral("typeof B_radio_select")).toString(),
             exam ? QStringLiteral("undefined") : QStringLiteral("function"));
    QCOMPARE(js(QStringLiteral("document.doctype.publicId")).toString(),
             QStringLiteral("-//W3C//DTD XHTML 1.0 Transitional//EN"));
    QCOMPARE(js(QStringLiteral("document.title")).toString(), QStringLiteral("无标题文档"));
    QCOMPARE(js(QStringLiteral("document.baseURI")).toString(),
             QUrl::fromLocalFile(common::program().AppPath).toString(QUrl::FullyEncoded));
    QCOMPARE(js(QStringLiteral("document.body.innerHTML")).toString(), QString());
    QCOMPARE(js(QStringLiteral("var n=0;for(var i=0;i<document.styleSheets.length;i++)"
                               "{n+=document.styleSheets[i].cssRules.length;}n"))
                 .toInt(),
             styleRules);
    // Text cannot be selected, and the selection handler does not throw in this engine.
    QCOMPARE(js(QStringLiteral("getComputedStyle(document.body).userSelect")).toString(), QStringLiteral("none"));
    QCOMPARE(js(QStringLiteral("try{document.body.onselect();'ok'}catch(e){String(e)}")).toString(),
             QStringLiteral("ok"));
    QCOMPARE(js(QStringLiteral("document.body.onselectstart()")).toBool(), false);
}

void TestPages::answerScripts_data() {
    QTest::addColumn<bool>("exam");
    QTest::addColumn<QString>("actions");
    QTest::addColumn<QStringList>("expected"); // "id=value" of attribute value

    QTest::newRow("radio right") << false << "click('answer_select_422')" << QStringList{"result_42=right"};
    QTest::newRow("radio right then wrong")
        << false << "click('answer_select_422');click('answer_select_421')" << QStringList{"result_42=error"};
    QTest::newRow("radio wrong then right")
        << false << "click('answer_select_424');click('answer_select_422')" << QStringList{"result_42=right"};
    QTest::newRow("checkbox C then A") << false << "click('answer_select_433');click('answer_select_431')"
                                       << QStringList{"result_43=right"};
    QTest::newRow("checkbox A C D")
        << false << "click('answer_select_431');click('answer_select_433');click('answer_select_434')"
        << QStringList{"result_43=error"};
    QTest::newRow("checkbox A only") << false << "click('answer_select_431')" << QStringList{"result_43=error"};
    QTest::newRow("checkbox none ticked")
        << false
        << "click('answer_select_431');click('answer_select_433');click('answer_select_431');"
           "click('answer_select_433')"
        << QStringList{"result_43=error"};
    QTest::newRow("B right") << false << "choose('problem_77','B')" << QStringList{"result_77=right"};
    QTest::newRow("B placeholder again") << false << "choose('problem_77','B');choose('problem_77','daan')"
                                         << QStringList{"result_77=error"};
    QTest::newRow("exam radio") << true << "click('answer_select_422');click('answer_select_425')"
                                << QStringList{"result_42=error", "useranswer_42=E"};
    QTest::newRow("exam checkbox sorted") << true << "click('answer_select_433');click('answer_select_431')"
                                          << QStringList{"result_43=right", "useranswer_43=AC"};
    QTest::newRow("exam checkbox none ticked") << true << "click('answer_select_434');click('answer_select_434')"
                                               << QStringList{"result_43=error", "useranswer_43="};
}

void TestPages::answerScripts() {
    QFETCH(bool, exam);
    QFETCH(QString, actions);
    QFETCH(QStringList, expected);

    // The examination page has no B-type list (its head has no B_radio_select).
    QVERIFY(load(radioQuestion() + checkboxQuestion() + (exam ? QString() : bTypeQuestion()), exam));
    QCOMPARE(js(kUserActions + actions + QStringLiteral(";'done'")).toString(), QStringLiteral("done"));
    for (const QString& pair : expected) {
        const QString id = pair.section(QLatin1Char('='), 0, 0);
        QCOMPARE(ReadPageValue(view_.get(), id), pair.section(QLatin1Char('='), 1));
    }
}

void TestPages::showAnswerToggles() {
    QVERIFY(load(radioQuestion()));
    const QString state = QStringLiteral("document.getElementById('display_answer_42').value+'|'+"
                                         "document.getElementById('answer_result_42').style.display");
    QCOMPARE(js(state).toString(), QStringLiteral("显示答案|none"));
    js(kUserActions + QStringLiteral("click('display_answer_42')"));
    QCOMPARE(js(state).toString(), QStringLiteral("隐藏答案|"));
    js(kUserActions + QStringLiteral("click('display_answer_42')"));
    QCOMPARE(js(state).toString(), QStringLiteral("显示答案|none"));
}

void TestPages::showpointScrolls() {
    QString content;
    for (int n = 1; n <= 60; ++n) {
        content += choiceQuestion(renderers::ChoiceInput::Radio, QString::number(1000 + n), QString::number(n),
                                  QStringLiteral("ABCDE"), QStringLiteral("A"));
    }
    QVERIFY(load(content));
    const QUrl page = view_->url();
    QCOMPARE(js(QStringLiteral("window.scrollY")).toInt(), 0);

    RunPageScript(view_.get(), showpointScript(40));
    QTRY_VERIFY(
        std::abs(js(QStringLiteral("document.getElementById('point_40').getBoundingClientRect().top")).toDouble()) < 2);
    QVERIFY(js(QStringLiteral("window.scrollY")).toInt() > 0);
    // Again after scrolling elsewhere: the jump is not a no-op when asked twice.
    js(QStringLiteral("window.scrollTo(0,0)"));
    RunPageScript(view_.get(), showpointScript(40));
    QTRY_VERIFY(js(QStringLiteral("window.scrollY")).toInt() > 0);
    QCOMPARE(view_->url(), page);
}

void TestPages::showallanswerOpensEveryAnswer() {
    QString content;
    for (int id : {1, 2, 3}) {
        content += choiceQuestion(renderers::ChoiceInput::Radio, QString::number(id), QString::number(id),
                                  QStringLiteral("AB"), QStringLiteral("A"));
    }
    QVERIFY(load(content));

    RunPageScript(view_.get(), showallanswerScript());
    for (int id : {1, 2, 3}) {
        QCOMPARE(js(QStringLiteral("document.getElementById('answer_result_%1').style.display").arg(id)).toString(),
                 QString());
        QCOMPARE(ReadPageValue(view_.get(), QStringLiteral("display_answer_%1").arg(id)), QStringLiteral("隐藏答案"));
    }
    QCOMPARE(ReadPageValue(view_.get(), QStringLiteral("scbt_1")), QStringLiteral("收藏本题"));
}

// The page script judges first, then navigates; the view refuses the navigation and hands the command over once.
void TestPages::choiceClickArrivesAsOneCommand() {
    QVERIFY(load(radioQuestion()));
    const QUrl page = view_->url();
    QSignalSpy commands(view_.get(), &PageView::commandReceived);

    // The click's script round trip may already deliver the command, so count rather than wait for a new one.
    js(kUserActions + QStringLiteral("click('answer_select_422')"));
    QTRY_COMPARE(commands.count(), 1);
    const auto command = commands.first().first().value<PageCommand>();
    QCOMPARE(command.word, CommandWord::Stat);
    QCOMPARE(command.questionNumber, 1);
    QCOMPARE(command.levelId, qint64(42));

    // The page stayed: its judgement and the ticked choice are still there.
    QCOMPARE(ReadPageValue(view_.get(), QStringLiteral("result_42")), QStringLiteral("right"));
    QCOMPARE(js(QStringLiteral("document.getElementById('answer_select_422').checked")).toBool(), true);
    QCOMPARE(view_->url(), page);
    QCOMPARE(commands.count(), 1);
}

// A command sent before the page has finished loading (its picture may still be on the way) is handed over, and the
// page still becomes ready: the refused navigation is not taken for the end of the page's own load.
void TestPages::commandDuringLoad() {
    view_->setAcceptedCommands({CommandWord::Stat});
    QSignalSpy commands(view_.get(), &PageView::commandReceived);
    QSignalSpy loaded(view_.get(), &PageView::pageLoaded);
    LoadPageHtml(view_.get(),
                 QStringLiteral("<div id=\"late\" value=\"here\"></div><img id=\"pic\" src=\"images/x.png\">"
                                "<script>document.addEventListener('DOMContentLoaded',function(){"
                                "window.location.href='http://stat1_5';});</script>"));
    QTRY_COMPARE(loaded.count(), 1);
    QCOMPARE(loaded.first().first().toBool(), true);
    QTRY_COMPARE(commands.count(), 1);
    QCOMPARE(ReadPageValue(view_.get(), QStringLiteral("late")), QStringLiteral("here"));
    QCOMPARE(js(QStringLiteral("document.getElementById('pic').naturalWidth")).toInt(), 37);
}

// A click while the page is still being parsed would stop the parser halfway; it is dropped and the page completes.
void TestPages::clickDuringParsingIsDropped() {
    view_->setAcceptedCommands({CommandWord::Ctfk});
    QSignalSpy commands(view_.get(), &PageView::commandReceived);
    LoadPageHtml(view_.get(), QStringLiteral("<input type=\"button\" id=\"b\" "
                                             "onclick=\"window.location.href='http://ctfk7'\">"
                                             "<script>document.getElementById('b').click();</script>") +
                                  QStringLiteral("<p>filler</p>").repeated(2000) +
                                  QStringLiteral("<div id=\"last\" value=\"end\"></div>"));
    QVERIFY(WaitForPageReady(view_.get()));
    QCOMPARE(ReadPageValue(view_.get(), QStringLiteral("last")), QStringLiteral("end"));
    // After parsing the same click goes through.
    js(QStringLiteral("document.getElementById('b').click()"));
    QTRY_COMPARE(commands.count(), 1);
}

void TestPages::loadsInARow_data() {
    QTest::addColumn<bool>("waitBetween");
    QTest::newRow("after the first finished") << true;
    QTest::newRow("back to back") << false;
}

// Only the second page remains, and host calls made before it finished loading reach it.
void TestPages::loadsInARow() {
    QFETCH(bool, waitBetween);
    LoadPageHtml(view_.get(), QStringLiteral("<div id=\"first\" value=\"1\"></div>"));
    if (waitBetween) {
        QVERIFY(WaitForPageReady(view_.get()));
    }
    LoadPageHtml(view_.get(), QStringLiteral("<div id=\"second\" value=\"2\"></div>"));
    QVERIFY(!view_->isPageReady());
    WritePageValue(view_.get(), QStringLiteral("second"), QStringLiteral("written"));
    QString readEarly;
    ReadPageValue(view_.get(), QStringLiteral("second"), [&readEarly](const QString& v) { readEarly = v; });

    QVERIFY(WaitForPageReady(view_.get()));
    QTRY_COMPARE(readEarly, QStringLiteral("written"));
    QCOMPARE(js(QStringLiteral("document.getElementById('first')===null")).toBool(), true);
    QCOMPARE(ReadPageValue(view_.get(), QStringLiteral("second")), QStringLiteral("written"));
}

void TestPages::pageOverTwoMegabytesLoadsFully() {
    QString content;
    int n = 0;
    while (content.size() < 2400 * 1024) { // about 2.5 MB of UTF-8
        ++n;
        content += choiceQuestion(renderers::ChoiceInput::Radio, QString::number(100000 + n), QString::number(n),
                                  QStringLiteral("ABCDE"), QStringLiteral("C"));
    }
    content += QStringLiteral("<div id=\"last\" value=\"end\"></div>");
    QVERIFY(load(content));
    QCOMPARE(ReadPageValue(view_.get(), QStringLiteral("last")), QStringLiteral("end"));
    QVERIFY(content.toUtf8().size() > 2 * 1024 * 1024);
    QCOMPARE(js(QStringLiteral("document.getElementsByClassName('wk').length")).toInt(), n);
}

// The page declares gb2312 but nothing is lost to it: characters outside GBK come through both ways.
void TestPages::textOutsideGbkSurvives() {
    const QString text = QStringLiteral("𠮷 €₂ ő");
    QVERIFY(load(QStringLiteral("<div id=\"u\" value=\"%1\">%1</div><div id=\"w\"></div>").arg(text)));
    QCOMPARE(ReadPageValue(view_.get(), QStringLiteral("u")), text);
    QCOMPARE(js(QStringLiteral("document.getElementById('u').textContent")).toString(), text);

    const QString awkward = text + QStringLiteral(" \"quoted\" 'single' \\ </script>\n\u2028");
    WritePageValue(view_.get(), QStringLiteral("w"), awkward);
    QCOMPARE(ReadPageValue(view_.get(), QStringLiteral("w")), awkward);
    QCOMPARE(ReadPageValue(view_.get(), QStringLiteral("missing")), QString());
}

// The host renames buttons (favourite, notes) through the value; what the user sees must change with it.
void TestPages::writeRenamesButton() {
    QVERIFY(load(renderers::ProblemButtonBar(QStringLiteral("5"), favouriteCaption(false), notesCaption(false))));
    js(QStringLiteral("scbt(document.getElementById('scbt_5'))")); // the page's own script changes the caption first
    QCOMPARE(ReadPageValue(view_.get(), QStringLiteral("scbt_5")), QStringLiteral("取消收藏"));
    WritePageValue(view_.get(), QStringLiteral("scbt_5"), QStringLiteral("收藏本题"));
    QCOMPARE(js(QStringLiteral("document.getElementById('scbt_5').value")).toString(), QStringLiteral("收藏本题"));
    QCOMPARE(ReadPageValue(view_.get(), QStringLiteral("scbt_5")), QStringLiteral("收藏本题"));
}

void TestPages::pictureFromProgramFolder() {
    QVERIFY(load(QStringLiteral("<img id=\"pic\" src=\"images/x.png\">")));
    QTRY_COMPARE(js(QStringLiteral("document.getElementById('pic').naturalWidth")).toInt(), 37);
}

void TestPages::resultsForAGoneViewAreDropped() {
    auto called = std::make_shared<bool>(false);
    QVERIFY(load(radioQuestion()));
    ReadPageValue(view_.get(), QStringLiteral("result_42"), [called](const QString&) { *called = true; });
    RunPageScript(view_.get(), QStringLiteral("1"), [called](const QVariant&) { *called = true; });
    view_.reset();
    // A full load and read in another view: by then the gone view's results would have arrived.
    view_ = std::make_unique<PageView>(common::program().AppPath);
    QVERIFY(load(radioQuestion()));
    QCOMPARE(ReadPageValue(view_.get(), QStringLiteral("result_42")), QStringLiteral("error"));
    QVERIFY(!*called);
    QCOMPARE(ReadPageValue(nullptr, QStringLiteral("result_42")), QString());
}

WEB_TEST_MAIN(TestPages)

#include "tst_pages.moc"
