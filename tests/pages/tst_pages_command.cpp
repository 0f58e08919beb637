#include "pages/PageCommand.h"

#include <QUrl>
#include <QtTest>

using pages::CommandWord;
using pages::NavigationAction;
using pages::PageCommand;

Q_DECLARE_METATYPE(pages::CommandWord)
Q_DECLARE_METATYPE(pages::NavigationAction)

class TestPageCommand : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void navigation_data();
    void navigation();
};

void TestPageCommand::parse_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<CommandWord>("word");
    QTest::addColumn<bool>("malformed");
    QTest::addColumn<int>("questionNumber");
    QTest::addColumn<QString>("levelId");

    const auto row = [](const char* name, const QString& address, CommandWord word, bool malformed = false,
                        int questionNumber = 0, const QString& levelId = {}) {
        QTest::newRow(name) << address << word << malformed << questionNumber << levelId;
    };
    // As the engine reports them ("/" appended) and as a page writes them.
    row("ctfk/", "http://ctfk1024/", CommandWord::Ctfk, false, 0, "1024");
    row("ctfk", "http://ctfk1024", CommandWord::Ctfk, false, 0, "1024");
    row("ctsc/", "http://ctsc7/", CommandWord::Ctsc, false, 0, "7");
    row("ctsc", "http://ctsc7", CommandWord::Ctsc, false, 0, "7");
    row("note/", "http://note55/", CommandWord::Note, false, 0, "55");
    row("note", "http://note55", CommandWord::Note, false, 0, "55");
    row("stat/", "http://stat3_42/", CommandWord::Stat, false, 3, "42");
    row("stat", "http://stat3_42", CommandWord::Stat, false, 3, "42");
    row("stat long", "http://stat125_900000000001/", CommandWord::Stat, false, 125, "900000000001");
    row("scbt/", "http://scbt_125/", CommandWord::Scbt, false, 125);
    row("scbt", "http://scbt_7", CommandWord::Scbt, false, 7);
    row("upper case host", "http://CTFK12/", CommandWord::Ctfk, false, 0, "12");

    // Never commands: the page's own load, the blank page, anchors, other sites, other schemes.
    row("about:blank", "about:blank", CommandWord::None);
    row("anchor", "hostpage:3#point_3", CommandWord::None);
    row("file anchor", "file:///opt/app/#point_3", CommandWord::None);
    row("data page", "data:text/html;charset=UTF-8,<a href=\"http://stat1_2\">stat ctfk note</a>", CommandWord::None);
    row("page scheme", "hostpage:12", CommandWord::None);
    row("other site", "http://www.example.com/", CommandWord::None);
    row("word in path", "http://www.example.com/ctfk12", CommandWord::None);
    row("word inside host", "http://mynote12.example.com/", CommandWord::None);
    row("https", "https://ctfk12/", CommandWord::None);
    row("image", "file:///opt/app/images/stat1_2.png", CommandWord::None);

    // A command word with an argument that does not fit: refused, never loaded.
    row("ctfk no id", "http://ctfk/", CommandWord::Ctfk, true);
    row("ctfk letters", "http://ctfkabc/", CommandWord::Ctfk, true);
    row("ctfk sign", "http://ctfk-5/", CommandWord::Ctfk, true);
    row("note with path", "http://note5/x", CommandWord::Note, true);
    row("ctsc with query", "http://ctsc5/?a=1", CommandWord::Ctsc, true);
    row("ctfk with port", "http://ctfk5:8080/", CommandWord::Ctfk, true);
    row("stat without _", "http://stat342/", CommandWord::Stat, true);
    row("stat without number", "http://stat_42/", CommandWord::Stat, true);
    row("stat without id", "http://stat3_/", CommandWord::Stat, true);
    row("stat two _", "http://stat3_4_2/", CommandWord::Stat, true);
    row("stat site", "http://statistics.example.com/", CommandWord::Stat, true);
    row("scbt without _", "http://scbt12/", CommandWord::Scbt, true);
    row("scbt letters", "http://scbt_x/", CommandWord::Scbt, true);
    row("id too long", "http://ctfk1234567890123456789/", CommandWord::Ctfk, true);
}

void TestPageCommand::parse() {
    QFETCH(QString, address);
    QFETCH(CommandWord, word);
    QFETCH(bool, malformed);
    QFETCH(int, questionNumber);
    QFETCH(QString, levelId);

    const PageCommand command = pages::parsePageCommand(QUrl(address));
    QCOMPARE(command.word, word);
    QCOMPARE(command.malformed, malformed);
    QCOMPARE(command.isCommand(), word != CommandWord::None && !malformed);
    QCOMPARE(command.questionNumber, questionNumber);
    QCOMPARE(command.levelId, levelId);
}

void TestPageCommand::navigation_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<NavigationAction>("practice");    // takes ctfk, ctsc, note, stat
    QTest::addColumn<NavigationAction>("collections"); // takes ctfk, ctsc, note
    QTest::addColumn<NavigationAction>("none");        // takes nothing (syllabus, notes editor)

    QTest::newRow("stat") << "http://stat3_42/" << NavigationAction::Dispatch << NavigationAction::Load
                          << NavigationAction::Load;
    QTest::newRow("ctfk") << "http://ctfk42/" << NavigationAction::Dispatch << NavigationAction::Dispatch
                          << NavigationAction::Load;
    QTest::newRow("scbt") << "http://scbt_4/" << NavigationAction::Load << NavigationAction::Load
                          << NavigationAction::Load;
    QTest::newRow("malformed") << "http://stat42/" << NavigationAction::Drop << NavigationAction::Drop
                               << NavigationAction::Drop;
    QTest::newRow("other site") << "http://www.example.com/" << NavigationAction::Load << NavigationAction::Load
                                << NavigationAction::Load;
    QTest::newRow("page load") << "hostpage:1" << NavigationAction::Load << NavigationAction::Load
                               << NavigationAction::Load;
}

void TestPageCommand::navigation() {
    QFETCH(QString, address);
    QFETCH(NavigationAction, practice);
    QFETCH(NavigationAction, collections);
    QFETCH(NavigationAction, none);

    const PageCommand command = pages::parsePageCommand(QUrl(address));
    QCOMPARE(
        pages::navigationAction(command, {CommandWord::Ctfk, CommandWord::Ctsc, CommandWord::Note, CommandWord::Stat}),
        practice);
    QCOMPARE(pages::navigationAction(command, {CommandWord::Ctfk, CommandWord::Ctsc, CommandWord::Note}), collections);
    QCOMPARE(pages::navigationAction(command, {}), none);
}

QTEST_GUILESS_MAIN(TestPageCommand)
#include "tst_pages_command.moc"
