#include "collections/QuestionDisplay.h"
#include "collections/UntNotes.h"
#include "common/Program.h"
#include "common/QueryTreeView.h"
#include "pages/PageView.h"
#include "practice/AnswerSheet.h"
#include "practice/ChapterGrid.h"
#include "practice/QuestionBankView.h"
#include "practice/UntProblem.h"
#include "store/unt_DmQx.h"
#include "support/PageInput.h"
#include "support/PageKeys.h"
#include "support/TestBank.h"
#include "support/WebTestMain.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QtTest>

using namespace practice;
using testsupport::currentQuestionFrame;
using testsupport::userKey;

namespace {

QString js(pages::PageView* view, const QString& script) {
    return pages::EvaluatePageScript(view, script).toString();
}

Qt::Key letterKey(QChar letter) {
    return static_cast<Qt::Key>(Qt::Key_A + (letter.toUpper().unicode() - u'A'));
}

} // namespace

// Answering with the keyboard in the practice window, in the real web engine: the keys act on the question in view
// through the page's own scripts and commands, exactly as the mouse does.
class TestKeyboard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void keysAnswerAsClicksDo_data();
    void keysAnswerAsClicksDo();
    void movesAreFollowedByTheSheet();
    void textInputAndModifiersLeaveThePage();
    void notesEditorTakesItsOwnKeys();

private:
    TFrm_Problem* openChapter(const QString& treeId);
    qint64 scalar(const QString& sql);

    std::unique_ptr<testsupport::TestProgramFolder> folder_;
    std::unique_ptr<store::TDm_Sqlite> dm_;
    std::unique_ptr<QuestionBankView> bank_;
};

void TestKeyboard::init() {
    folder_ = std::make_unique<testsupport::TestProgramFolder>();
    common::program().AppPath = folder_->appPath();
    dm_ = std::make_unique<store::TDm_Sqlite>();
    dm_->open(folder_->appPath());
    bank_ = std::make_unique<QuestionBankView>();
    bank_->bindData(*dm_);
}

void TestKeyboard::cleanup() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<TFrm_Problem*>(w) || qobject_cast<collections::TFrm_Notes*>(w)) {
            delete w;
        }
    }
    bank_.reset();
    dm_.reset();
    folder_.reset();
}

qint64 TestKeyboard::scalar(const QString& sql) {
    return dm_->connection().select(sql).rows.at(0).at(0).toLongLong();
}

// Opens the chapter from the chapter grid, as a double-click does.
TFrm_Problem* TestKeyboard::openChapter(const QString& treeId) {
    const qint64 section = scalar("select ICO_TREE_ID from ICOM_QUESTION_TREE_TABLE where TREE_ID=" + treeId);
    common::QueryTreeView* tree = bank_->tree();
    for (QTreeWidgetItem* node : tree->nodesInTreeOrder()) {
        if (dm_->Qry_Tree_KaoSProblem.valueAt(tree->rowOf(node), "TREE_ID").toLongLong() == section) {
            tree->selectNode(node);
        }
    }
    bank_->dxDBTreeView2Click();
    store::Query& chapters = dm_->Qry_Three_Tree;
    for (int r = 0; r < chapters.rowCount(); ++r) {
        if (chapters.valueAt(r, "TREE_ID").toString() == treeId) {
            bank_->grid()->selectRow(r);
        }
    }
    bank_->CRDBGrid1DblClick();
    TFrm_Problem* window = bank_->currentProblemWindow();
    if (window) {
        pages::WaitForPageReady(window->wb1);
        if (!QTest::qWaitForWindowExposed(window)) {
            return nullptr;
        }
    }
    return window;
}

void TestKeyboard::keysAnswerAsClicksDo_data() {
    QTest::addColumn<QString>("treeId");
    QTest::addColumn<int>("code");
    // The letters typed, "R" standing for the right answer's letters and "X" for a wrong letter.
    QTest::addColumn<QString>("letters");
    QTest::addColumn<QString>("result");
    QTest::newRow("single choice, right") << "1001" << 3 << "R"
                                          << "right";
    QTest::newRow("single choice, wrong then right") << "1001" << 3 << "XR"
                                                     << "right";
    QTest::newRow("single choice, right then wrong") << "1001" << 3 << "RX"
                                                     << "error";
    QTest::newRow("multiple choice, the right set") << "1002" << 2 << "R"
                                                    << "right";
    QTest::newRow("multiple choice, one too many") << "1002" << 2 << "RX"
                                                   << "error";
    QTest::newRow("multiple choice, the extra one toggled off") << "1002" << 2 << "RXX"
                                                                << "right";
    QTest::newRow("case question") << "1003" << 1 << "R"
                                   << "right";
    QTest::newRow("shared stem, one answer") << "1009" << 8 << "XR"
                                             << "right";
    QTest::newRow("shared stem, several answers") << "1009" << 12 << "RX"
                                                  << "error";
}

// The same question answered with keys in one window and with the mouse in another ends the same: the page's
// judgement, the commands sent, the sheet's colour and its counters.
void TestKeyboard::keysAnswerAsClicksDo() {
    QFETCH(QString, treeId);
    QFETCH(int, code);
    QFETCH(QString, letters);
    QFETCH(QString, result);
    TFrm_Problem* byKeys = openChapter(treeId);
    TFrm_Problem* byMouse = openChapter(treeId);
    QVERIFY(byKeys && byMouse && byKeys != byMouse);
    const QString frame = QString("point_%1").arg(code);
    const QString id =
        js(byKeys->wb1,
           QString("document.getElementById('%1').querySelector('[id^=result_]').id.split('_')[1]").arg(frame));
    QVERIFY(!id.isEmpty());
    const QString right =
        js(byKeys->wb1, QString("document.getElementById('answer_result_%1').getAttribute('value')").arg(id));
    const QString all = js(byKeys->wb1, QString("Array.from(document.getElementsByName('answer_%1')).map(function(c)"
                                                "{return c.value;}).join('')")
                                            .arg(id));
    QString wrong;
    for (QChar c : all) {
        if (!right.contains(c)) {
            wrong = c;
            break;
        }
    }
    QVERIFY(!right.isEmpty() && !wrong.isEmpty());
    QString typed;
    for (QChar c : letters) {
        typed += c == u'R' ? right : wrong;
    }

    // The question comes into view from the sheet; the keys act on it.
    QTest::mouseClick(byKeys->sheetButton(code), Qt::LeftButton);
    QTRY_COMPARE(currentQuestionFrame(byKeys->wb1), frame);
    QSignalSpy keyCommands(byKeys->wb1, &pages::PageView::commandReceived);
    QSignalSpy mouseCommands(byMouse->wb1, &pages::PageView::commandReceived);
    for (int i = 0; i < typed.size(); ++i) {
        userKey(byKeys->wb1, letterKey(typed.at(i)));
        QTRY_COMPARE(keyCommands.count(), i + 1);
        QVERIFY(testsupport::userClick(byMouse->wb1, QString("input[name=answer_%1][value=%2]").arg(id, typed.at(i))));
        QTRY_COMPARE(mouseCommands.count(), i + 1);
    }
    QCOMPARE(keyCommands.at(0).at(0).value<pages::PageCommand>(),
             mouseCommands.at(0).at(0).value<pages::PageCommand>());
    const QString judged = QString("document.getElementById('result_%1').getAttribute('value')").arg(id);
    QCOMPARE(js(byKeys->wb1, judged), result);
    QCOMPARE(js(byMouse->wb1, judged), result);
    const QString ticked = QString("Array.from(document.getElementsByName('answer_%1')).filter(function(c)"
                                   "{return c.checked;}).map(function(c){return c.value;}).join('')")
                               .arg(id);
    QCOMPARE(js(byKeys->wb1, ticked), js(byMouse->wb1, ticked));
    const QColor colour = result == "right" ? SheetButton::rightColour() : SheetButton::wrongColour();
    QTRY_COMPARE(byKeys->sheetButton(code)->colour(), colour);
    QTRY_COMPARE(byMouse->sheetButton(code)->colour(), colour);
    QCOMPARE(byKeys->Lbl_Result->text(), byMouse->Lbl_Result->text());
    QCOMPARE(byKeys->followedQuestion(), code);
}

void TestKeyboard::movesAreFollowedByTheSheet() {
    TFrm_Problem* w = openChapter("1001");
    QTRY_COMPARE(currentQuestionFrame(w->wb1), QString("point_1"));
    QSignalSpy commands(w->wb1, &pages::PageView::commandReceived);
    userKey(w->wb1, Qt::Key_J);
    QTRY_COMPARE(w->followedQuestion(), 2);
    userKey(w->wb1, Qt::Key_J);
    QTRY_COMPARE(w->followedQuestion(), 3);
    QCOMPARE(currentQuestionFrame(w->wb1), QString("point_3"));
    QVERIFY(w->sheetButton(3)->isMarked());
    QVERIFY(!w->sheetButton(2)->isMarked());
    userKey(w->wb1, Qt::Key_K);
    QTRY_COMPARE(w->followedQuestion(), 2);
    userKey(w->wb1, Qt::Key_Right);
    QTRY_COMPARE(w->followedQuestion(), 3);
    userKey(w->wb1, Qt::Key_Left);
    QTRY_COMPARE(w->followedQuestion(), 2);
    QCOMPARE(currentQuestionFrame(w->wb1), QString("point_2"));

    // Enter and Space show and hide the current question's answer, with its button's caption.
    const QString id = js(w->wb1, "document.querySelector('#point_2 [id^=result_]').id.split('_')[1]");
    const QString shown = QString("document.getElementById('answer_result_%1').style.display+'|'+"
                                  "document.getElementById('display_answer_%1').value")
                              .arg(id);
    QCOMPARE(js(w->wb1, shown), QString("none|显示答案"));
    userKey(w->wb1, Qt::Key_Return);
    QTRY_COMPARE(js(w->wb1, shown), QString("|隐藏答案"));
    userKey(w->wb1, Qt::Key_Space);
    QTRY_COMPARE(js(w->wb1, shown), QString("none|显示答案"));

    // A click makes its question the current one.
    const QString seventh = js(w->wb1, "document.querySelector('#point_7 [id^=result_]').id.split('_')[1]");
    QVERIFY(testsupport::userClick(w->wb1, QString("input[name=answer_%1]").arg(seventh)));
    QTRY_COMPARE(w->followedQuestion(), 7);
    QCOMPARE(currentQuestionFrame(w->wb1), QString("point_7"));
    // Moving on far down scrolls the question into view, and the sheet shows its button.
    for (int n = 8; n <= 23; ++n) {
        userKey(w->wb1, Qt::Key_J);
        QTRY_COMPARE(w->followedQuestion(), n);
    }
    QVERIFY(js(w->wb1, "window.scrollY").toInt() > 0);
    QCOMPARE(js(w->wb1, "(function(){var r=document.getElementById('point_23').getBoundingClientRect();"
                        "return r.top>=0&&r.bottom<=window.innerHeight;})()"),
             QString("true"));
    QVERIFY(!w->sheetButton(23)->visibleRegion().isEmpty());
    // Past the last question nothing moves; the page's "next" is not a command of this window.
    userKey(w->wb1, Qt::Key_J);
    userKey(w->wb1, Qt::Key_A);
    QTRY_COMPARE(commands.count(), 5 + 1 + 16 + 1); // moves, the click, moves, the answer
    QCOMPARE(commands.last().at(0).value<pages::PageCommand>().word, pages::CommandWord::Stat);
    QCOMPARE(w->followedQuestion(), 23);
}

// Keys typed into a text field, keys with modifiers and keys in an input method's composition do nothing to the
// question; the text field gets them.
void TestKeyboard::textInputAndModifiersLeaveThePage() {
    TFrm_Problem* w = openChapter("1010");
    QTRY_VERIFY(!currentQuestionFrame(w->wb1).isEmpty());
    const QString before = currentQuestionFrame(w->wb1);
    const QString answers = "Array.from(document.querySelectorAll('.Answer')).filter(function(a)"
                            "{return a.style.display!='none';}).length";
    QVERIFY(testsupport::userClick(w->wb1, "textarea"));
    QTRY_COMPARE(js(w->wb1, "document.activeElement.tagName"), QString("TEXTAREA"));
    for (Qt::Key key : {Qt::Key_A, Qt::Key_J, Qt::Key_K, Qt::Key_Space, Qt::Key_Return, Qt::Key_Right}) {
        userKey(w->wb1, key);
    }
    QTRY_COMPARE(js(w->wb1, "document.querySelector('textarea').value"), QString("ajk \n"));
    QCOMPARE(js(w->wb1, answers), QString("0"));
    QCOMPARE(currentQuestionFrame(w->wb1), before);

    // Out of the text field, with modifiers: nothing is ticked, nothing moves.
    TFrm_Problem* single = openChapter("1001");
    QTRY_COMPARE(currentQuestionFrame(single->wb1), QString("point_1"));
    QSignalSpy commands(single->wb1, &pages::PageView::commandReceived);
    for (Qt::KeyboardModifier modifier : {Qt::ControlModifier, Qt::AltModifier, Qt::ShiftModifier}) {
        for (Qt::Key key : {Qt::Key_A, Qt::Key_C, Qt::Key_F, Qt::Key_J, Qt::Key_Return}) {
            userKey(single->wb1, key, modifier);
        }
    }
    // A plain key afterwards is the first thing the page acts on.
    userKey(single->wb1, Qt::Key_J);
    QTRY_COMPARE(commands.count(), 1);
    QCOMPARE(commands.at(0).at(0).value<pages::PageCommand>().word, pages::CommandWord::Move);
    QCOMPARE(js(single->wb1, "document.querySelectorAll('input:checked').length"), QString("0"));
    QCOMPARE(js(single->wb1, answers), QString("0"));
}

// The notes editor's memo takes the keys typed into it; its question display takes no commands and has no answering
// keys, and the practice page under it is left alone.
void TestKeyboard::notesEditorTakesItsOwnKeys() {
    TFrm_Problem* w = openChapter("1001");
    QTRY_COMPARE(currentQuestionFrame(w->wb1), QString("point_1"));
    const qint64 id = scalar("select LEVEL_ID from ICOM_RADIO_LEVEL_TABLE where TREE_ID=1001 and LEVEL_CODE=1");
    auto* notes = new collections::TFrm_Notes(*dm_, {id, 1, 1001});
    notes->show();
    QVERIFY(QTest::qWaitForWindowExposed(notes));
    QVERIFY(pages::WaitForPageReady(notes->WebBrowser1));
    notes->activateWindow();
    notes->Memo1->setFocus();
    QTest::keyClicks(notes->Memo1, "abjk ");
    QTest::keyClick(notes->Memo1, Qt::Key_Return);
    QCOMPARE(notes->Memo1->toPlainText(), QString("abjk \n"));
    userKey(notes->WebBrowser1, Qt::Key_A);
    userKey(notes->WebBrowser1, Qt::Key_J);
    // Script results come in order: by the time this one returns, the keys have been handled.
    QCOMPARE(js(notes->WebBrowser1, "document.querySelectorAll('input:checked').length"), QString("0"));
    QCOMPARE(currentQuestionFrame(notes->WebBrowser1), QString());
    QCOMPARE(js(w->wb1, "document.querySelectorAll('input:checked').length"), QString("0"));
    QCOMPARE(currentQuestionFrame(w->wb1), QString("point_1"));
    QCOMPARE(w->followedQuestion(), 0);
}

WEB_TEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
