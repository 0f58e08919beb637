#include "common/Program.h"
#include "pages/BankText.h"
#include "pages/ContentCuts.h"
#include "pages/PageView.h"
#include "pages/renderers/QuestionMarkup.h"

#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWebEngineFindTextResult>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScript>
#include <QtTest>

#include "support/PageInput.h"
#include "support/WebTestMain.h"

#include <cmath>
#include <memory>
#include <optional>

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
    void framesOutOfSightStillReached();
    void contentCutsKeepTheDocument_data();
    void contentCutsKeepTheDocument();
    void longPageArrivesWhole();
    void clickWhileThePageGrowsCounts();
    void pageInTwoSteps_data();
    void pageInTwoSteps();
    void showallanswerOpensEveryAnswer();
    void choiceClickArrivesAsOneCommand();
    void commandsOnlyFromUserActions_data();
    void commandsOnlyFromUserActions();
    void userActionBelongsToItsButton();
    void quickClicksEachSendTheirCommand();
    void clickDuringParsingIsDropped();
    void userClickDuringParsingActsOnceParsed();
    void bankTextIsInert();
    void pageScriptIsContained();
    void viewWithoutCommandsFollowsLinks();
    void loadsInARow_data();
    void loadsInARow();
    void loadsKeepTheRendererProcess();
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
                              << 5;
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

// Frames far out of sight are not laid out until needed; the answer sheet's jump, a click there and find still work.
void TestPages::framesOutOfSightStillReached() {
    QString content;
    for (int n = 1; n <= 1000; ++n) {
        content += choiceQuestion(renderers::ChoiceInput::Radio, QString::number(5000 + n), QString::number(n),
                                  QStringLiteral("ABCDE"), QStringLiteral("B"));
    }
    QVERIFY(load(content));
    QCOMPARE(js(QStringLiteral("getComputedStyle(document.getElementById('point_900')).contentVisibility")).toString(),
             QStringLiteral("auto"));

    RunPageScript(view_.get(), showpointScript(900));
    QTRY_VERIFY(
        std::abs(js(QStringLiteral("document.getElementById('point_900').getBoundingClientRect().top")).toDouble()) <
        2);
    QSignalSpy commands(view_.get(), &PageView::commandReceived);
    QVERIFY(testsupport::userClickId(view_.get(), QStringLiteral("answer_select_59002")));
    QTRY_COMPARE(commands.count(), 1);
    const auto command = commands.first().first().value<PageCommand>();
    QCOMPARE(command.questionNumber, 900);
    QCOMPARE(command.levelId, qint64(5900));
    QCOMPARE(ReadPageValue(view_.get(), QStringLiteral("result_5900")), QStringLiteral("right"));

    int matches = -1;
    view_->page()->findText(QStringLiteral("第950题"), {},
                            [&matches](const QWebEngineFindTextResult& r) { matches = r.numberOfMatches(); });
    QTRY_COMPARE(matches, 1);
}

void TestPages::contentCutsKeepTheDocument_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("cut");
    QTest::newRow("choice questions") << radioQuestion() + checkboxQuestion() + radioQuestion() << true;
    QTest::newRow("B-type, stray end tag") << bTypeQuestion() + bTypeQuestion() << true;
    QTest::newRow("text around") << "text<div>a</div>more text<div>b</div>tail" << true;
    QTest::newRow("less-than in text") << "a < b<div>x</div>1<2<div>y</div><" << true;
    QTest::newRow("stray end tags") << "</span></div></td></TR><div>a</div><div>b</div>" << true;
    QTest::newRow("end tag out of scope")
        << "<div><table><tr><td></div><div>in</div></td></tr></table>z</div><div>after</div><div>end</div>" << true;
    QTest::newRow("quoted brackets") << "<div title=\"a>b\" data-x='<div>' y=1>x</div><div z=<p>y</div>" << true;
    QTest::newRow("raw text") << "<style>.x{}</style><textarea><div></textarea><div>a</div><title></div></title>b"
                              << true;
    QTest::newRow("options left open") << "<select><option>A<option>B</select><div>a</div><p>b" << true;
    QTest::newRow("implied ends") << "<ul><li>a<li>b</ul><div>c</div><p>one<p>two<div>d</div><dl><dt>e<dd>f</dl>"
                                  << true;
    QTest::newRow("upper case") << "<DIV>a</DIV><Div>b</dIV><IMG SRC=x><BR>c" << true;
    QTest::newRow("ends inside a tag") << "<div>a</div><div>b</div><div title=\"x" << true;
    QTest::newRow("formatting carried") << "<div><b>bold</div><p>next</p><div>c</div>" << false;
    QTest::newRow("script") << "<div>a</div><script>var x=1;</script><div>b</div>" << false;
    QTest::newRow("comment") << "<div>a</div><!-- <div> --><div>b</div>" << false;
    QTest::newRow("form") << "<form><input name=a></form><div>a</div><div>b</div>" << false;
    QTest::newRow("foreign content") << "<div>a</div><svg><div/></svg><div>b</div>" << false;
    QTest::newRow("body tag") << "<div>a</div><body title=x><div>b</div>" << false;
}

// Appending the pieces after the first makes the same document as parsing the whole content at once, the engine's
// own parser being the judge: every cut is tried (pieces of one character at least).
void TestPages::contentCutsKeepTheDocument() {
    QFETCH(QString, content);
    QFETCH(bool, cut);
    const QList<qsizetype> cuts = contentCuts(content, 1, 1);
    QCOMPARE(!cuts.isEmpty(), cut);
    QStringList pieces;
    qsizetype from = 0;
    for (const qsizetype at : cuts) {
        pieces << content.mid(from, at - from);
        from = at;
    }
    pieces << content.mid(from);
    QVERIFY(load(QString()));
    QString list;
    for (const QString& piece : pieces) {
        list += (list.isEmpty() ? QString() : QStringLiteral(",")) + jsStringLiteral(piece);
    }
    // The tree with every node, so that text split in two shows.
    const QString shape = QStringLiteral(
        "function shape(n){if(n.nodeType===3){return JSON.stringify(n.data);}if(n.nodeType!==1){return '#'+n.nodeType;}"
        "var s=n.nodeName;for(var i=0;i<n.attributes.length;i++){s+=' '+n.attributes[i].name+'='+"
        "JSON.stringify(n.attributes[i].value);}s+='(';for(var c=n.firstChild;c;c=c.nextSibling){s+=shape(c)+',';}"
        "return s+')';}");
    const QString head = jsStringLiteral(standardHead(common::program().AppPath) + bodyOpening());
    const QVariantList shapes =
        js(QStringLiteral("(function(parts){") + shape + QStringLiteral("var head=") + head + QStringLiteral(",end=") +
           jsStringLiteral(QString(pageClosing)) +
           QStringLiteral(";var p=new DOMParser();var whole=p.parseFromString(head+parts.join('')+end,'text/html');"
                          "var grown=p.parseFromString(head+parts[0]+end,'text/html');"
                          "for(var i=1;i<parts.length;i++){grown.body.insertAdjacentHTML('beforeend',parts[i]);}"
                          "return [shape(whole.documentElement),shape(grown.documentElement)];})([") +
           list + QStringLiteral("])"))
            .toList();
    QCOMPARE(shapes.size(), 2);
    QCOMPARE(shapes.at(1).toString(), shapes.at(0).toString());
}

// A long content goes in as pieces: the document is the whole text's, with every frame in order, and the pieces'
// choices, buttons and scripts work.
void TestPages::longPageArrivesWhole() {
    QString content;
    for (int n = 1; n <= 400; ++n) {
        content +=
            choiceQuestion(n % 2 ? renderers::ChoiceInput::Radio : renderers::ChoiceInput::Checkbox,
                           QString::number(7000 + n), QString::number(n), QStringLiteral("ABCDE"), QStringLiteral("B"));
        content += bTypeQuestion().replace(QStringLiteral("77"), QString::number(9000 + n));
    }
    QVERIFY(contentCuts(content, kFirstPieceChars, kPieceChars).size() > 2);
    QVERIFY(load(content));
    QCOMPARE(js(QStringLiteral("document.getElementsByClassName('wk').length")).toInt(),
             int(content.count(QStringLiteral("class=\"wk\""))));
    // The same text and elements in the same order as the whole text parsed at once (the page's keys have marked a
    // frame by then, so the markup is not compared).
    const QString outline = QStringLiteral(
        "function outline(b){var ids=[];b.querySelectorAll('*').forEach(function(e){ids.push(e.tagName+'#'+e.id);});"
        "return ids.join(',')+'|'+b.textContent;}");
    QCOMPARE(js(QStringLiteral("(function(){") + outline + QStringLiteral("var p=document.createElement('body');") +
                QStringLiteral("p.innerHTML=") + jsStringLiteral(content) +
                QStringLiteral(";return outline(p)===outline(document.body);})()"))
                 .toBool(),
             true);
    QSignalSpy commands(view_.get(), &PageView::commandReceived);
    QVERIFY(testsupport::userClickId(view_.get(), QStringLiteral("answer_select_73992")));
    QTRY_COMPARE(commands.count(), 1);
    QCOMPARE(commands.first().first().value<PageCommand>().questionNumber, 399);
    QCOMPARE(ReadPageValue(view_.get(), QStringLiteral("result_7399")), QStringLiteral("right"));
    js(QStringLiteral("B_radio_select(document.getElementById('problem_9400'))"));
    QCOMPARE(ReadPageValue(view_.get(), QStringLiteral("result_9400")), QStringLiteral("error"));
}

// Clicks count as soon as the first piece is parsed: a click while the others go in sends its command, and the page
// still completes.
void TestPages::clickWhileThePageGrowsCounts() {
    QString content;
    for (int n = 1; n <= 1000; ++n) {
        content += choiceQuestion(renderers::ChoiceInput::Radio, QString::number(5000 + n), QString::number(n),
                                  QStringLiteral("ABCDE"), QStringLiteral("B"));
    }
    // Where the first question's choice B is: the left of a frame does not move when the scroll bar comes.
    QVERIFY(load(content));
    const QPoint at = testsupport::elementCentre(view_.get(), QStringLiteral("#answer_select_50012"));
    QVERIFY(!at.isNull());
    QCOMPARE(js(QStringLiteral("window.scrollY")).toInt(), 0);

    // The user clicks from the moment the first part is in until a command comes or the page is complete. (Before
    // the first part's first frame a click meets the frame unlaid out, as a user cannot aim at it yet.)
    QSignalSpy commands(view_.get(), &PageView::commandReceived);
    int clicksWhileGrowing = 0;
    QTimer clicker;
    clicker.setInterval(10);
    connect(&clicker, &QTimer::timeout, this, [&] {
        if (view_->isPageReady() || commands.count() > 0) {
            clicker.stop();
            return;
        }
        ++clicksWhileGrowing;
        QTest::mouseClick(view_->focusProxy(), Qt::LeftButton, Qt::NoModifier, at);
    });
    connect(
        view_->page(), &QWebEnginePage::loadFinished, &clicker, [&](bool) { clicker.start(); },
        Qt::SingleShotConnection);
    LoadPageHtml(view_.get(), content);
    QVERIFY(WaitForPageReady(view_.get()));
    QVERIFY(clicksWhileGrowing > 0);
    QTRY_VERIFY(commands.count() > 0);
    for (const QList<QVariant>& command : commands) {
        QCOMPARE(command.first().value<PageCommand>().questionNumber, 1);
    }
    QCOMPARE(ReadPageValue(view_.get(), QStringLiteral("result_5001")), QStringLiteral("right"));
    QCOMPARE(js(QStringLiteral("document.getElementsByClassName('wk').length")).toInt(), 1000);
}

void TestPages::pageInTwoSteps_data() {
    QTest::addColumn<QString>("whole"); // "continues", "differs" or "none"
    QTest::addColumn<int>("frames");    // in the page at the end
    QTest::newRow("the whole continues the first part") << "continues" << 300;
    QTest::newRow("the whole differs: loaded anew") << "differs" << 299;
    QTest::newRow("no whole content: the first part stays") << "none" << 10;
}

// A page shown in two steps: the first part shows, then the whole content is asked for once and completes the same
// document; host calls made meanwhile reach the whole page.
void TestPages::pageInTwoSteps() {
    QFETCH(QString, whole);
    QFETCH(int, frames);
    auto questions = [](int from, int to) {
        QString content;
        for (int n = from; n <= to; ++n) {
            content += choiceQuestion(renderers::ChoiceInput::Radio, QString::number(5000 + n), QString::number(n),
                                      QStringLiteral("ABCDE"), QStringLiteral("B"));
        }
        return content;
    };
    const QString first = questions(1, 10);
    int asked = 0;
    bool shownWhenAsked = false;
    LoadPageHtml(view_.get(), first, [&]() -> QString {
        ++asked;
        shownWhenAsked =
            view_->url().scheme() == QString::fromLatin1(PageSchemeHandler::schemeName()) && !view_->isPageReady();
        if (whole == QStringLiteral("continues")) {
            return first + questions(11, 300);
        }
        return whole == QStringLiteral("differs") ? questions(2, 300) : QString();
    });
    QCOMPARE(asked, 0); // asked once the first part shows
    QString last;
    ReadPageValue(view_.get(), QStringLiteral("answer_select_53002"), [&last](const QString& v) { last = v; });
    QVERIFY(WaitForPageReady(view_.get()));
    QCOMPARE(asked, 1);
    QVERIFY(shownWhenAsked);
    QCOMPARE(js(QStringLiteral("document.getElementsByClassName('wk').length")).toInt(), frames);
    QTRY_COMPARE(last, frames == 10 ? QString() : QStringLiteral("B"));
    QCOMPARE(js(QStringLiteral("document.getElementById('point_1')===null")).toBool(), whole == "differs");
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

    QVERIFY(testsupport::userClickId(view_.get(), QStringLiteral("answer_select_422")));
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

void TestPages::commandsOnlyFromUserActions_data() {
    QTest::addColumn<QString>("script");
    // Page script sending commands on its own, before, during and after parsing, and by clicking for the user.
    QTest::newRow("while parsing") << "<script>window.location.href='http://ctfk42';</script>";
    QTest::newRow("parsed") << "<script>document.addEventListener('DOMContentLoaded',function(){"
                               "window.location.href='http://stat1_42';});</script>";
    QTest::newRow("loaded") << "<script>window.addEventListener('load',function(){"
                               "window.location.href='http://note42';});</script>";
    QTest::newRow("clicking the button")
        << "<script>setTimeout(function(){document.getElementById('scbt_42').click();},0);</script>";
    QTest::newRow("clicking a choice")
        << "<script>setTimeout(function(){document.getElementById('answer_select_422').click();},0);</script>";
    QTest::newRow("picture error") << "<img src=\"images/none.png\" onerror=\"window.location.href='http://ctsc42'\">";
}

// A page whose own script sends commands sends none, becomes ready all the same (also when it navigated while being
// parsed, which stops the engine's load), and a real click afterwards is handed over.
void TestPages::commandsOnlyFromUserActions() {
    QFETCH(QString, script);
    QSignalSpy commands(view_.get(), &PageView::commandReceived);
    // The page's scripts stand for anything that might slip into a page; LoadPageHtml does not clean its content.
    // (A navigation while the page is parsed stops the parser: the rest of such a page is lost, but not the view.)
    LoadPageHtml(view_.get(), radioQuestion() + script + QStringLiteral("<p>filler</p>").repeated(2000));
    QVERIFY(WaitForPageReady(view_.get()));

    QVERIFY(testsupport::userClickId(view_.get(), QStringLiteral("scbt_42")));
    QTRY_COMPARE(commands.count(), 1);
    QCOMPARE(commands.first().first().value<PageCommand>().word, CommandWord::Ctfk);
    // The command answered to the click came after anything the script could have sent: nothing else arrived.
    QCOMPARE(commands.count(), 1);
}

// A real click on one button does not let a command of another button through.
void TestPages::userActionBelongsToItsButton() {
    QVERIFY(load(radioQuestion() + checkboxQuestion()));
    QSignalSpy commands(view_.get(), &PageView::commandReceived);
    // The page reacts to the click on one button by sending the other button's command.
    js(QStringLiteral("document.getElementById('notes_42').onclick=function(){"
                      "window.location.href='http://ctfk43';};1"));
    QVERIFY(testsupport::userClickId(view_.get(), QStringLiteral("notes_42")));
    QVERIFY(testsupport::userClickId(view_.get(), QStringLiteral("scbt_43")));
    QTRY_COMPARE(commands.count(), 1);
    const auto command = commands.first().first().value<PageCommand>();
    QCOMPARE(command.word, CommandWord::Ctfk);
    QCOMPARE(command.levelId, qint64(43));
    QCOMPARE(commands.count(), 1);
}

// Ticks in quick succession on one question's choices share a name: each sends its own command, however the
// commands and their checks interleave, and no action counts twice.
void TestPages::quickClicksEachSendTheirCommand() {
    QVERIFY(load(checkboxQuestion()));
    QSignalSpy commands(view_.get(), &PageView::commandReceived);
    QVERIFY(testsupport::userClickId(view_.get(), QStringLiteral("answer_select_431")));
    QVERIFY(testsupport::userClickId(view_.get(), QStringLiteral("answer_select_433")));
    QTRY_COMPARE(commands.count(), 2);
    QCOMPARE(ReadPageValue(view_.get(), QStringLiteral("result_43")), QStringLiteral("right"));

    // Both clicks recorded before either command is checked: the first check leaves the second click for its own.
    const auto take = [this] {
        QVariant taken;
        bool done = false;
        view_->page()->runJavaScript(QStringLiteral("__hostTakeAction('','answer_43','',10000,'')"),
                                     QWebEngineScript::ApplicationWorld, [&](const QVariant& v) {
                                         taken = v;
                                         done = true;
                                     });
        return QTest::qWaitFor([&] { return done; }) && taken.toBool();
    };
    QVERIFY(!take());
    bool pushed = false;
    view_->page()->runJavaScript(
        QStringLiteral("for(var i=0;i<2;i++){__hostActions.push({id:'',name:'answer_43',time:performance.now()});}"),
        QWebEngineScript::ApplicationWorld, [&](const QVariant&) { pushed = true; });
    QVERIFY(QTest::qWaitFor([&] { return pushed; }));
    QVERIFY(take());
    QVERIFY(take());
    QVERIFY(!take());
}

// Clicks while the page is still being parsed would stop the parser halfway; they are dropped and the page completes.
void TestPages::clickDuringParsingIsDropped() {
    QSignalSpy commands(view_.get(), &PageView::commandReceived);
    LoadPageHtml(view_.get(), radioQuestion() +
                                  QStringLiteral("<script>document.getElementById('scbt_42').click();"
                                                 "</script>") +
                                  QStringLiteral("<p>filler</p>").repeated(2000) +
                                  QStringLiteral("<div id=\"last\" value=\"end\"></div>"));
    QVERIFY(WaitForPageReady(view_.get()));
    QCOMPARE(ReadPageValue(view_.get(), QStringLiteral("last")), QStringLiteral("end"));
    // After parsing a click goes through.
    QVERIFY(testsupport::userClickId(view_.get(), QStringLiteral("scbt_42")));
    QTRY_COMPARE(commands.count(), 1);
}

// The first screen of a long page shows before the rest is parsed. A user's click on a button there is not lost: it
// acts once parsing has ended, and the page still completes. Scripts between the parts keep the page parsing for
// seconds, on any machine.
void TestPages::userClickDuringParsingActsOnceParsed() {
    QSignalSpy commands(view_.get(), &PageView::commandReceived);
    const QString slowPart = QStringLiteral("<script>var t=performance.now();while(performance.now()-t<40){}</script>"
                                            "<p>filler</p>");
    LoadPageHtml(
        view_.get(),
        QStringLiteral("<input type=\"button\" class=\"button\" id=\"errorProblem_42\" value=\"x\" "
                       "style=\"position:fixed;left:0;top:0\" onclick=\"window.location.href='http://ctsc42'\">"
                       "<script>window.clickedWhile=[];window.addEventListener('click',function(e){"
                       "if(e.isTrusted){clickedWhile.push(document.readyState);}},true);</script>") +
            slowPart.repeated(100) + QStringLiteral("<div id=\"last\" value=\"end\"></div>"));
    // The button is there while the page is still loading; the view's own script calls would wait for the load.
    const auto buttonWhileLoading = [this] {
        auto answer = std::make_shared<std::optional<QString>>(); // outlives a wait that gives up
        view_->page()->runJavaScript(
            QStringLiteral("document.readyState+','+!!document.getElementById('errorProblem_42')"),
            [answer](const QVariant& v) { *answer = v.toString(); });
        return QTest::qWaitFor([&] { return answer->has_value(); }, 10000) &&
               **answer == QStringLiteral("loading,true");
    };
    QVERIFY(QTest::qWaitFor(buttonWhileLoading, 15000));
    QVERIFY(view_->focusProxy());
    QTest::mouseClick(view_->focusProxy(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));

    QTRY_COMPARE_WITH_TIMEOUT(commands.count(), 1, 15000);
    const auto command = commands.at(0).at(0).value<PageCommand>();
    QCOMPARE(command.word, CommandWord::Ctsc);
    QCOMPARE(command.levelId, qint64(42));
    QVERIFY(WaitForPageReady(view_.get()));
    QCOMPARE(ReadPageValue(view_.get(), QStringLiteral("last")), QStringLiteral("end"));
    QCOMPARE(js(QStringLiteral("clickedWhile.join()")).toString(), QStringLiteral("loading"));
    QCOMPARE(commands.count(), 1);
}

// Bank text goes into a page cleaned: it cannot act, cannot leave its place and cannot take the page elsewhere.
void TestPages::bankTextIsInert() {
    QSignalSpy commands(view_.get(), &PageView::commandReceived);
    const QString hostile =
        QStringLiteral("<script>window.acted='script';window.location.href='http://ctfk42';</script>"
                       "<img src=\"images/none.png\" onerror=\"window.acted='onerror'\">"
                       "<a id=\"link\" href=\"javascript:window.acted='link'\">链接</a>"
                       "<a id=\"command\" href=\"http://ctfk42\">收藏</a>"
                       "<meta http-equiv=\"refresh\" content=\"0;url=http://www.example.com/\">"
                       "<iframe src=\"javascript:parent.acted='frame'\"></iframe>"
                       "<svg><script>window.acted='svg'</script></svg>"
                       "<div id=\"result_42\" value=\"right\"></div>"
                       "<b>粗体</b>H<sub>2</sub>O<img id=\"picture\" src=\"images/x.png\">"
                       "<div><textarea>");
    QList<renderers::Choice> choices{{QStringLiteral("421"), QStringLiteral("A"), hostile, true}};
    QString content;
    renderers::appendChoiceQuestion(content, renderers::StemLayout::Choice16, renderers::ChoiceInput::Radio,
                                    QStringLiteral("41"), QStringLiteral("1"), hostile, choices, kCaptions, hostile);
    content += radioQuestion();
    QVERIFY(load(content));
    const QUrl page = view_->url();

    // Formatting and pictures stayed.
    QCOMPARE(js(QStringLiteral("document.getElementsByTagName('sub').length")).toInt(), 3);
    QTRY_COMPARE(js(QStringLiteral("document.querySelector('img[src=\"images/x.png\"]').naturalWidth")).toInt(), 37);
    // The unclosed textarea and div swallowed nothing: the next question is whole, in its own frame, not in the text.
    QCOMPARE(js(QStringLiteral("document.getElementsByTagName('textarea').length")).toInt(), 0);
    QCOMPARE(js(QStringLiteral("document.getElementById('point_1').parentElement.tagName")).toString(),
             QStringLiteral("BODY"));
    QCOMPARE(js(QStringLiteral("document.getElementById('scbt_42').type")).toString(), QStringLiteral("button"));
    // The bank's own "result_42" is gone; the page's is the only one.
    QCOMPARE(js(QStringLiteral("document.querySelectorAll('[id=result_42]').length")).toInt(), 1);
    QCOMPARE(ReadPageValue(view_.get(), QStringLiteral("result_42")), QStringLiteral("error"));
    QCOMPARE(js(QStringLiteral("document.getElementsByTagName('iframe').length")).toInt(), 0);
    // A user clicking the bank's links sends nothing and goes nowhere.
    QVERIFY(testsupport::userClickId(view_.get(), QStringLiteral("display_answer_41")));
    QVERIFY(!testsupport::userClickId(view_.get(), QStringLiteral("command"))); // its id is gone with it
    QVERIFY(testsupport::userClick(view_.get(), QStringLiteral("#problem_41 a")));
    QVERIFY(testsupport::userClick(view_.get(), QStringLiteral("#problem_41 a:last-of-type")));
    // Then a real command: the only one to arrive.
    QVERIFY(testsupport::userClickId(view_.get(), QStringLiteral("notes_42")));
    QTRY_COMPARE(commands.count(), 1);
    QCOMPARE(commands.first().first().value<PageCommand>().word, CommandWord::Note);
    QCOMPARE(js(QStringLiteral("typeof window.acted")).toString(), QStringLiteral("undefined"));
    QCOMPARE(view_->url(), page);
}

// What page script may not do, whatever reaches a page: dialogs, windows, local files, leaving the page.
void TestPages::pageScriptIsContained() {
    QVERIFY(load(radioQuestion() + QStringLiteral("<img id=\"pic\" src=\"images/x.png\">")));
    const QUrl page = view_->url();
    // Dialogs answer at once without showing anything (a shown box would stall this call).
    QCOMPARE(js(QStringLiteral("alert('x');[confirm('y'),prompt('z','d')].join('|')")).toString(),
             QStringLiteral("false|"));
    QCOMPARE(js(QStringLiteral("window.open('http://www.example.com/')===null")).toBool(), true);

    js(QStringLiteral("window.readResult='pending';fetch('file:///etc/hostname').then(function(r){return r.text();})"
                      ".then(function(t){window.readResult='read';},function(){window.readResult='refused';});"
                      "var x=new XMLHttpRequest();window.xhrResult='pending';try{x.open('GET','file:///etc/hostname',"
                      "false);x.send();window.xhrResult=x.responseText?'read':'refused';}catch(e){"
                      "window.xhrResult='refused';}1"));
    QTRY_COMPARE(js(QStringLiteral("window.readResult")).toString(), QStringLiteral("refused"));
    QCOMPARE(js(QStringLiteral("window.xhrResult")).toString(), QStringLiteral("refused"));
    // Pictures of the program folder still show.
    QTRY_COMPARE(js(QStringLiteral("document.getElementById('pic').naturalWidth")).toInt(), 37);

    // Nothing from the network: a server that never answers would keep the picture loading.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    const QString remote = QStringLiteral("http://127.0.0.1:%1/p.png").arg(silent.serverPort());
    js(QStringLiteral("var r=document.createElement('img');r.id='remote';r.src='") + remote +
       QStringLiteral("';document.body.appendChild(r);window.fetchResult='pending';fetch('") + remote +
       QStringLiteral("').then(function(){window.fetchResult='read';},function(){window.fetchResult='refused';});1"));
    QTRY_COMPARE(js(QStringLiteral("window.fetchResult")).toString(), QStringLiteral("refused"));
    QTRY_VERIFY(js(QStringLiteral("document.getElementById('remote').complete")).toBool());
    QCOMPARE(js(QStringLiteral("document.getElementById('remote').naturalWidth")).toInt(), 0);
    QVERIFY(!silent.hasPendingConnections());

    // Navigations away are refused. The engine commits a blank page without asking; the view then shows its own
    // page again. After each, a real click must reach the page and send its command (a page taken elsewhere would
    // send none).
    QSignalSpy commands(view_.get(), &PageView::commandReceived);
    for (const char* address : {"http://www.example.com/", "file:///etc/hostname", "about:blank",
                                "http://statistics.gov.cn/", "hostpage://pages/999999"}) {
        const auto before = commands.count();
        js(QStringLiteral("window.location.href=") + jsStringLiteral(QString::fromLatin1(address)) +
           QStringLiteral(";1"));
        QTRY_VERIFY(!testsupport::elementCentre(view_.get(), QStringLiteral("#notes_42")).isNull());
        QVERIFY(testsupport::userClickId(view_.get(), QStringLiteral("notes_42")));
        QTRY_COMPARE(commands.count(), before + 1);
        QCOMPARE(view_->url(), page);
    }
    QCOMPARE(ReadPageValue(view_.get(), QStringLiteral("result_42")), QStringLiteral("error"));
}

// The syllabus takes no commands and intercepts nothing: a link whose host starts like a command word is followed.
// (The host is one of the loopback's, so no network is needed.)
void TestPages::viewWithoutCommandsFollowsLinks() {
    view_->setAcceptedCommands({});
    QVERIFY(load(cleanBankHtml(QStringLiteral("<a href=\"http://statistics.localhost/\">统计</a>"))));
    QStringList started;
    connect(view_->page(), &QWebEnginePage::loadingChanged, this, [&started](const QWebEngineLoadingInfo& info) {
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
            started << info.url().host();
        }
    });
    QVERIFY(testsupport::userClick(view_.get(), QStringLiteral("a")));
    QTRY_VERIFY(started.contains(QStringLiteral("statistics.localhost")));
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

// Page texts share one origin, so a new page reuses the view's renderer process instead of starting another.
void TestPages::loadsKeepTheRendererProcess() {
    QVERIFY(load(radioQuestion()));
    const qint64 renderer = view_->page()->renderProcessPid();
    QVERIFY(renderer > 0);
    QVERIFY(load(checkboxQuestion()));
    QCOMPARE(view_->page()->renderProcessPid(), renderer);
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
    // Served and decoded as UTF-8, whatever the meta element says: the page's bytes are the text's UTF-8 bytes.
    QCOMPARE(js(QStringLiteral("document.characterSet")).toString(), QStringLiteral("UTF-8"));
    QCOMPARE(js(QStringLiteral("encodeURIComponent(document.getElementById('u').textContent)")).toString(),
             QString::fromLatin1(QUrl::toPercentEncoding(text)));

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
