/*
 * Runs random and mutated address text through the page-command parser until a time budget runs
 * out, and checks every reading against the parser's contract. Each address is either a
 * well-formed address of one of five shapes with one to four random edits, or pieces glued
 * together. Each is parsed as plain text and as a QUrl in tolerant and strict mode. contractBroken
 * accepts a reading only when it is an empty non-command, or when its fields fit its word and the
 * text is exactly what the page writers produce, with or without a trailing "/". Every failure
 * message carries the seed so that a run can be repeated.
 */
#include "pages/PageCommand.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QUrl>
#include <QtTest>

using pages::CommandWord;
using pages::PageCommand;

namespace {

// Pieces that command addresses, and addresses that look like them, are made of.
const QStringList kPieces = {"http://",   "HTTP://",     "https://",    "http:",
                             "http:/",    "hostpage:",   "about:blank", "data:text/html,",
                             "file:///",  "javascript:", "ctfk",        "ctsc",
                             "note",      "stat",        "scbt_",       "scbt",
                             "move",      "next",        "prev",        "CTFK",
                             "judg",      "Judg",        "Stat",        "Note",
                             "ｃｔｆｋ",  "ｓｔａｔ",    "_",           "__",
                             "/",         "//",          "?",           "?a=1",
                             "#",         "#point_3",    ":",           ":80",
                             ":",         "@",           "user@",       ".",
                             "..",        "%",           "%30",         "%5F",
                             "%2F",       "%00",         "-",           "+",
                             " ",         "\t",          "\n",          "0",
                             "00",        "1",           "9",           "42",
                             "007",       "2147483647",  "2147483648",  "99999999999999999999",
                             "０１２",    "٣",           "¹",           "一",
                             "\u200b",    "\ufeff",      "xn--",        "[::1]",
                             "127.0.0.1", "www.",        ".com"};

// Picks one of four equally likely kinds: printable ASCII, a control character, a code point from
// 0x80 up to 0x2ffff, or an ASCII digit.
QString randomChar(QRandomGenerator& random) {
    switch (random.bounded(4)) {
    case 0:
        return QString(QChar(static_cast<char16_t>(random.bounded(0x20, 0x7f))));
    case 1:
        return QString(QChar(static_cast<char16_t>(random.bounded(0, 0x20))));
    case 2: {
        // Values from 0xd800 to 0xdfff become one unpaired UTF-16 unit. Every other value goes
        // through fromUcs4, which yields two units above 0xffff.
        const char32_t c = random.bounded(0x80, 0x30000);
        return (c >= 0xd800 && c < 0xe000) ? QString(QChar(static_cast<char16_t>(c))) // a lone surrogate
                                           : QString::fromUcs4(&c, 1);
    }
    default:
        return QString(QChar(static_cast<char16_t>(u'0' + random.bounded(10))));
    }
}

QString digits(QRandomGenerator& random, int maxLength) {
    QString text;
    // bounded(maxLength + 1) gives 0 to maxLength, so the result may be empty. With 24 it can hold
    // more digits than a 64-bit integer holds.
    for (int n = random.bounded(maxLength + 1); n > 0; --n) {
        text += QChar(static_cast<char16_t>(u'0' + random.bounded(10)));
    }
    return text;
}

// A well-formed address of each word, as the pages write them.
QString validAddress(QRandomGenerator& random) {
    // The upper bound is exclusive, so the id runs from 1 to 999999.
    const QString id = QString::number(random.bounded(1, 1000000));
    switch (random.bounded(5)) {
    case 0:
        return "http://ctfk" + id;
    case 1:
        return "http://ctsc" + id + "/";
    case 2:
        return "http://note" + id;
    case 3:
        return "http://stat" + QString::number(random.bounded(1, 400)) + "_" + id + "/";
    default:
        return "http://scbt_" + QString::number(random.bounded(1, 200));
    }
}

QString piece(QRandomGenerator& random) {
    switch (random.bounded(3)) {
    case 0:
        return kPieces.at(random.bounded(static_cast<int>(kPieces.size())));
    case 1:
        return digits(random, 24);
    default:
        return randomChar(random);
    }
}

// Either a valid address with a few edits, or pieces glued together.
QString generateAddress(QRandomGenerator& random) {
    QString text;
    if (random.bounded(2) == 0) {
        text = validAddress(random);
        // at runs from 0 to size inclusive, so an edit can land after the last character.
        for (int edits = random.bounded(1, 5); edits > 0; --edits) {
            const int at = random.bounded(static_cast<int>(text.size()) + 1);
            switch (random.bounded(4)) {
            case 0:
                text.insert(at, piece(random));
                break;
            case 1:
                // A count that runs past the end only removes what is there.
                text.remove(at, random.bounded(1, 4));
                break;
            case 2:
                // Replacing needs an existing character, so at == size leaves the text unchanged.
                if (at < text.size()) {
                    text.replace(at, 1, randomChar(random));
                }
                break;
            default:
                // Copies up to seven characters that start at at and inserts them before
                // themselves. At the end the copy is empty and nothing changes.
                text.insert(at, text.mid(at, random.bounded(1, 8))); // repeat a stretch
                break;
            }
        }
    } else {
        // One glued address in four starts with no scheme at all.
        text = random.bounded(4) == 0 ? QString() : QStringLiteral("http://");
        for (int n = random.bounded(1, 8); n > 0; --n) {
            text += piece(random);
        }
    }
    // About one address in 200 gets a run of 1000 to 99999 sevens appended, making a very long
    // number.
    if (random.bounded(200) == 0) {
        text += QString(random.bounded(1000, 100000), QLatin1Char('7'));
    }
    return text;
}

// The address a page writes for a command, by the renderers' own writers.
QString written(const PageCommand& command) {
    // Stat writes both the question number and the level id. Scbt, Move, Next and Prev write only
    // the question number. Every other word writes the level id.
    switch (command.word) {
    case CommandWord::Stat:
        return pages::statAddress(command.questionNumber, command.levelId);
    case CommandWord::Scbt:
        return QStringLiteral("http://scbt_") + QString::number(command.questionNumber);
    case CommandWord::Move:
    case CommandWord::Next:
    case CommandWord::Prev:
        return pages::commandAddress(command.word, command.questionNumber);
    case CommandWord::None:
        return {};
    default:
        return pages::commandAddress(command.word, command.levelId);
    }
}

// Why reading `address` as `command` breaks the parser's contract; empty when it keeps it.
QString contractBroken(const QString& address, const PageCommand& command) {
    // A reading that is no command must equal a default PageCommand, so no field may be left set.
    if (!command.isCommand()) {
        return command == PageCommand{} ? QString() : QStringLiteral("not a command, yet fields are set");
    }
    const bool takesId = command.word == CommandWord::Ctfk || command.word == CommandWord::Ctsc ||
                         command.word == CommandWord::Note || command.word == CommandWord::Stat ||
                         command.word == CommandWord::Judg;
    // Stat takes both values, Ctfk, Ctsc, Note and Judg take only an id, and the remaining words
    // take only a number. For example, a Ctfk reading with questionNumber 3 fails the number
    // check.
    const bool takesNumber = command.word == CommandWord::Stat || !takesId;
    if (command.levelId < 0 || (!takesId && command.levelId != 0)) {
        return QStringLiteral("identifier %1 does not fit the word").arg(command.levelId);
    }
    if (command.questionNumber < 0 || (!takesNumber && command.questionNumber != 0)) {
        return QStringLiteral("number %1 does not fit the word").arg(command.questionNumber);
    }
    // Only the forms the pages write are commands: the written address, or that with the "/" the engine appends.
    const QString page = written(command);
    // Any other text that still parses to a command counts as broken. A mutated spelling must
    // therefore read as no command.
    if (address != page && address != QString(page + u'/')) {
        return QStringLiteral("read as %1, which the pages never write so").arg(page);
    }
    // And each of those forms reads back as the same command, also as the engine reports it.
    for (const QString& again : {page, QString(page + u'/')}) {
        // Both forms are checked as text and through QUrl, because pages hand the parser either.
        if (pages::parsePageCommand(again) != command || pages::parsePageCommand(QUrl(again)) != command) {
            return QStringLiteral("%1 does not read back as the same command").arg(again);
        }
    }
    return {};
}

int envNumber(const char* name, int fallback) {
    bool ok = false;
    // ok stays false when the variable is unset or not an integer, and then the fallback is used.
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

} // namespace

// Random and mutated addresses through the command parser. A few seconds here; set RELIABILITY_FUZZ_SECONDS for a
// longer run and RELIABILITY_FUZZ_SEED to repeat one.
class TestCommandFuzz : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parserKeepsItsContract();
};

void TestCommandFuzz::parserKeepsItsContract() {
    const quint32 seed = static_cast<quint32>(
        envNumber("RELIABILITY_FUZZ_SEED", QRandomGenerator::global()->bounded(std::numeric_limits<int>::max())));
    const qint64 budgetMs = 1000LL * envNumber("RELIABILITY_FUZZ_SECONDS", 3);
    QRandomGenerator random(seed);
    QElapsedTimer clock;
    clock.start();
    qint64 addresses = 0;
    qint64 commands = 0;
    qint64 nearMisses = 0; // http addresses that are not commands
    const QSet<CommandWord> practiceWords{CommandWord::Ctfk, CommandWord::Ctsc, CommandWord::Note, CommandWord::Stat};
    const QUrl ownPage(QStringLiteral("hostpage://pages/1"));
    // The clock is checked only between batches of 500, so a run can go past the budget by one
    // batch.
    while (clock.elapsed() < budgetMs) {
        for (int i = 0; i < 500; ++i, ++addresses) {
            const QString text = generateAddress(random);
            const PageCommand direct = pages::parsePageCommand(text);
            QString broken = contractBroken(text, direct);
            QVERIFY2(broken.isEmpty(), qPrintable(QStringLiteral("seed %1, \"%2\": %3").arg(seed).arg(text, broken)));
            // Parsing the same text again must give the same reading.
            QVERIFY(pages::parsePageCommand(text) == direct); // the same answer every time
            commands += direct.isCommand() ? 1 : 0;

            // The same text as a navigation the engine reports.
            for (const QUrl& url : {QUrl(text), QUrl(text, QUrl::StrictMode)}) {
                const PageCommand viaUrl = pages::parsePageCommand(url);
                // The URL is compared in its fully encoded form, so a URL reading must match the
                // written address as the engine would report it.
                broken = contractBroken(url.toString(QUrl::FullyEncoded), viaUrl);
                QVERIFY2(broken.isEmpty(),
                         qPrintable(QStringLiteral("seed %1, url \"%2\": %3").arg(seed).arg(text, broken)));
                const pages::NavigationAction action = pages::navigationAction(url, practiceWords, ownPage);
                // Dispatch is allowed only for a command whose word is among the practice words.
                QVERIFY(action != pages::NavigationAction::Dispatch ||
                        (viaUrl.isCommand() && practiceWords.contains(viaUrl.word)));
                // With no allowed words, every navigation, even a valid command, must simply load.
                QCOMPARE(pages::navigationAction(url, {}, ownPage), pages::NavigationAction::Load);
                // The negation and && bind before ?:. Each text is counted once per URL form, so
                // it can add up to two.
                nearMisses += !viaUrl.isCommand() && text.contains(QLatin1String("http")) ? 1 : 0;
            }
        }
    }
    qInfo("seed %u: %lld addresses, %lld read as commands, %lld http navigations refused", seed, addresses, commands,
          nearMisses);
    // A run in which nothing ever parsed as a command would leave the command path untested, so at
    // least one is required.
    QVERIFY(commands > 0);
}

QTEST_GUILESS_MAIN(TestCommandFuzz)
#include "tst_command_fuzz.moc"
