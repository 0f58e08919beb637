/*
 * Checks how the pages module reads link addresses as page commands. It covers parsePageCommand on
 * strings and on QUrl, commandAddress and statAddress as its inverse, and navigationAction's
 * choice between dispatching, dropping and loading a navigation. Each _data slot fills a QTest
 * table, and the slot of the same stem runs once per row, fetching columns by name and type.
 */
#include "pages/PageCommand.h"

#include <QUrl>
#include <QtTest>

using pages::CommandWord;
using pages::NavigationAction;
using pages::PageCommand;

// Registers both enums with Qt's meta-type system so they can serve as addColumn columns and be
// read back with QFETCH.
Q_DECLARE_METATYPE(pages::CommandWord)
Q_DECLARE_METATYPE(pages::NavigationAction)

class TestPageCommand : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void parseEngineAddress_data();
    void parseEngineAddress();
    void addressesRoundTrip();
    void navigation_data();
    void navigation();
};

void TestPageCommand::parse_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<CommandWord>("word");
    QTest::addColumn<int>("questionNumber");
    QTest::addColumn<qint64>("levelId");

    // The defaults make a row a non-command (word None, number 0, id 0), and parse checks every
    // field, so a rejected address must also leave both numbers at zero.
    const auto row = [](const char* name, const QString& address, CommandWord word = CommandWord::None,
                        int questionNumber = 0,
                        qint64 levelId = 0) { QTest::newRow(name) << address << word << questionNumber << levelId; };
    // As a page writes them and as the engine reports them ("/" appended).
    row("ctfk", "http://ctfk1024", CommandWord::Ctfk, 0, 1024);
    row("ctfk/", "http://ctfk1024/", CommandWord::Ctfk, 0, 1024);
    row("ctsc/", "http://ctsc7/", CommandWord::Ctsc, 0, 7);
    row("note", "http://note55", CommandWord::Note, 0, 55);
    // stat carries two numbers split at its single underscore, question number first: stat3_42
    // gives questionNumber 3 and levelId 42.
    row("stat", "http://stat3_42", CommandWord::Stat, 3, 42);
    row("stat/", "http://stat3_42/", CommandWord::Stat, 3, 42);
    // The id 900000000001 exceeds 32 bits, so levelId must be parsed and held as 64-bit.
    row("stat long id", "http://stat125_900000000001/", CommandWord::Stat, 125, 900000000001);
    row("id zero", "http://ctfk0/", CommandWord::Ctfk, 0, 0);
    // Eighteen nines is the largest id accepted; the nineteen-digit row 1000000000000000000 is
    // refused although it fits in qint64, so acceptance stops below 10^18 rather than at the
    // type's limit.
    row("largest id", "http://note999999999999999999/", CommandWord::Note, 0, 999999999999999999);
    // 2147483647 is the int maximum for questionNumber; one more ("stat number too big") makes the
    // whole address a non-command rather than wrapping.
    row("largest number", "http://stat2147483647_1/", CommandWord::Stat, 2147483647, 1);
    // scbt puts its number after an underscore, and move, next and prev put it right after the
    // word; all four store it as questionNumber and leave levelId 0.
    row("scbt", "http://scbt_7", CommandWord::Scbt, 7);
    row("scbt/", "http://scbt_125/", CommandWord::Scbt, 125);
    row("keys: move", "http://move12/", CommandWord::Move, 12);
    row("keys: next", "http://next7/", CommandWord::Next, 7);
    row("keys: prev", "http://prev1", CommandWord::Prev, 1);
    row("judged choice", "http://judg42/", CommandWord::Judg, 0, 42);

    // Never commands: other addresses, including those that merely start like one.
    row("empty", "");
    row("about:blank", "about:blank");
    row("page scheme", "hostpage://pages/12");
    row("anchor", "hostpage://pages/3#point_3");
    row("file anchor", "file:///opt/app/#point_3");
    // Command-like text inside a data URL doesn't count: only the whole address is matched.
    row("data page", "data:text/html;charset=UTF-8,<a href=\"http://stat1_2\">stat ctfk note</a>");
    row("other site", "http://www.example.com/");
    row("word in path", "http://www.example.com/ctfk12");
    // Hosts that merely begin with a command word must not match, since the word has to be
    // followed by its digits.
    row("statistics site", "http://statistics.gov.cn/");
    row("notes site", "http://notes.example.com/");
    row("word inside host", "http://mynote12.example.com/");
    row("https", "https://ctfk12/");
    row("image", "file:///opt/app/images/stat1_2.png");

    // Close to a command, but not a form the pages write.
    row("no id", "http://ctfk/");
    row("letters", "http://ctfkabc/");
    row("sign", "http://ctfk-5/");
    row("plus sign", "http://ctfk+5/");
    // No number may have a leading zero, so each command has one spelling; a lone 0 is still
    // accepted, as the "id zero" row shows.
    row("leading zero", "http://ctfk012/");
    row("leading zero in number", "http://stat03_42/");
    row("leading zero in stat id", "http://stat3_042/");
    row("leading zero in scbt", "http://scbt_07/");
    row("upper case word", "http://CTFK12/");
    row("mixed case word", "http://Note12/");
    row("upper case scheme", "HTTP://ctfk12/");
    // Matching works on the raw text: percent escapes and non-ASCII letters or digits are not
    // normalised into a command.
    row("percent-encoded digit", "http://ctfk%312/");
    row("percent-encoded word", "http://%63tfk12/");
    row("full-width digits", QStringLiteral("http://ctfk１２/"));
    row("full-width word", QStringLiteral("http://ｃｔｆｋ12/"));
    row("arabic-indic digits", QStringLiteral("http://ctfk٣/"));
    // Anything in the authority besides the host (port or user, even empty) and anything after the
    // single optional trailing slash disqualifies the address.
    row("empty port", "http://ctfk12:/");
    row("port", "http://ctfk5:8080/");
    row("empty user", "http://@ctfk12/");
    row("user", "http://u@ctfk12/");
    row("two slashes", "http://ctfk12//");
    row("path", "http://note5/x");
    row("query", "http://ctsc5/?a=1");
    row("fragment", "http://ctsc5/#a");
    row("blank inside", "http://ctfk 12/");
    row("blank after", "http://ctfk12 ");
    row("stat without _", "http://stat342/");
    row("stat without number", "http://stat_42/");
    row("stat without id", "http://stat3_/");
    row("stat two _", "http://stat3_4_2/");
    row("stat number too big", "http://stat2147483648_1/");
    row("scbt without _", "http://scbt12/");
    row("scbt letters", "http://scbt_x/");
    row("move with an id", "http://move3_42/");
    row("next without number", "http://next/");
    row("id too long", "http://ctfk1234567890123456789/");
    row("nineteen digits", "http://ctfk1000000000000000000/");
}

void TestPageCommand::parse() {
    QFETCH(QString, address);
    QFETCH(CommandWord, word);
    QFETCH(int, questionNumber);
    QFETCH(qint64, levelId);

    const PageCommand command = pages::parsePageCommand(address);
    QCOMPARE(command.word, word);
    QCOMPARE(command.isCommand(), word != CommandWord::None);
    QCOMPARE(command.questionNumber, questionNumber);
    QCOMPARE(command.levelId, levelId);
}

// The engine hands over canonical addresses; the forms it produces from a page's own address are read like it.
void TestPageCommand::parseEngineAddress_data() {
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<CommandWord>("word");
    QTest::newRow("ctfk") << QUrl(QStringLiteral("http://ctfk12/")) << CommandWord::Ctfk;
    QTest::newRow("stat") << QUrl(QStringLiteral("http://stat3_42/")) << CommandWord::Stat;
    // A default-constructed QUrl is invalid and must give None.
    QTest::newRow("invalid") << QUrl() << CommandWord::None;
    // The QUrl overload keeps the string rules: a port or user info rejects the address.
    QTest::newRow("with port") << QUrl(QStringLiteral("http://ctfk12:81/")) << CommandWord::None;
    QTest::newRow("with user") << QUrl(QStringLiteral("http://u@ctfk12/")) << CommandWord::None;
    QTest::newRow("statistics") << QUrl(QStringLiteral("http://statistics.gov.cn/")) << CommandWord::None;
}

void TestPageCommand::parseEngineAddress() {
    QFETCH(QUrl, url);
    QFETCH(CommandWord, word);
    QCOMPARE(pages::parsePageCommand(url).word, word);
}

void TestPageCommand::addressesRoundTrip() {
    for (const CommandWord word : {CommandWord::Ctfk, CommandWord::Ctsc, CommandWord::Note}) {
        // What commandAddress writes must parse back to the same word and id; the id is above 32
        // bits, so truncation on either side would show.
        const PageCommand command = pages::parsePageCommand(pages::commandAddress(word, 900000000001));
        QCOMPARE(command.word, word);
        QCOMPARE(command.levelId, qint64(900000000001));
    }
    const PageCommand stat = pages::parsePageCommand(pages::statAddress(12, 34));
    QCOMPARE(stat.word, CommandWord::Stat);
    QCOMPARE(stat.questionNumber, 12);
    QCOMPARE(stat.levelId, qint64(34));
}

void TestPageCommand::navigation_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<NavigationAction>("practice");    // takes ctfk, ctsc, note, stat
    QTest::addColumn<NavigationAction>("collections"); // takes ctfk, ctsc, note
    QTest::addColumn<NavigationAction>("syllabus");    // takes nothing

    const auto row = [](const char* name, const char* address, NavigationAction practice, NavigationAction collections,
                        NavigationAction syllabus) {
        QTest::newRow(name) << QString::fromUtf8(address) << practice << collections << syllabus;
    };
    using A = NavigationAction;
    // A command in the accepted set is dispatched, a command outside a non-empty set is dropped
    // (stat for collections, scbt for both), and an empty set loads every address.
    row("stat", "http://stat3_42/", A::Dispatch, A::Drop, A::Load);
    row("ctfk", "http://ctfk42/", A::Dispatch, A::Dispatch, A::Load);
    row("scbt", "http://scbt_4/", A::Drop, A::Drop, A::Load);
    row("like a command", "http://stat42/", A::Drop, A::Drop, A::Load);
    // A link in bank text: the syllabus follows it, a page with commands stays where it is.
    row("statistics site", "http://statistics.gov.cn/", A::Drop, A::Drop, A::Load);
    row("notes site", "http://notes.example.com/", A::Drop, A::Drop, A::Load);
    row("other site", "https://www.example.com/", A::Drop, A::Drop, A::Load);
    row("local file", "file:///etc/hostname", A::Drop, A::Drop, A::Load);
    row("blank page", "about:blank", A::Drop, A::Drop, A::Load);
    row("another page", "hostpage://pages/2", A::Drop, A::Drop, A::Load);
    // The page's own address, even with a fragment, is loaded by every kind of page; another page
    // under the same scheme is dropped.
    row("own page", "hostpage://pages/1", A::Load, A::Load, A::Load);
    row("anchor in own page", "hostpage://pages/1#point_3", A::Load, A::Load, A::Load);
}

void TestPageCommand::navigation() {
    QFETCH(QString, address);
    QFETCH(NavigationAction, practice);
    QFETCH(NavigationAction, collections);
    QFETCH(NavigationAction, syllabus);

    const QUrl url(address);
    const QUrl ownPage(QStringLiteral("hostpage://pages/1"));
    QCOMPARE(pages::navigationAction(url, {CommandWord::Ctfk, CommandWord::Ctsc, CommandWord::Note, CommandWord::Stat},
                                     ownPage),
             practice);
    QCOMPARE(pages::navigationAction(url, {CommandWord::Ctfk, CommandWord::Ctsc, CommandWord::Note}, ownPage),
             collections);
    QCOMPARE(pages::navigationAction(url, {}, ownPage), syllabus);
}

// Runs the tests under a core application with no GUI; the moc include supplies meta-object code
// for the Q_OBJECT class declared in this file.
QTEST_GUILESS_MAIN(TestPageCommand)
#include "tst_pages_command.moc"
