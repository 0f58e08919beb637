#include "pages/PageCommand.h"

#include <QUrl>

#include <array>
#include <limits>
#include <optional>

namespace pages {

namespace {

struct WordPrefix {
    CommandWord word;
    QLatin1StringView prefix;
};

constexpr QLatin1StringView kHttp("http://");

// No prefix starts another, so at most one entry matches an address and the order here does not
// change the result.
constexpr std::array<WordPrefix, 9> kWords{{
    {CommandWord::Ctfk, QLatin1StringView("ctfk")},
    {CommandWord::Ctsc, QLatin1StringView("ctsc")},
    {CommandWord::Note, QLatin1StringView("note")},
    {CommandWord::Stat, QLatin1StringView("stat")},
    {CommandWord::Scbt, QLatin1StringView("scbt_")},
    {CommandWord::Move, QLatin1StringView("move")},
    {CommandWord::Next, QLatin1StringView("next")},
    {CommandWord::Prev, QLatin1StringView("prev")},
    {CommandWord::Judg, QLatin1StringView("judg")},
}};

// A whole number as the renderers write it: ASCII digits, no sign, no leading zero (but "0" itself), and small
// enough for the type it is read into.
std::optional<qint64> readNumber(QStringView text, qint64 max) {
    // At most 18 digits keep value * 10 + digit below the qint64 limit, so the loop cannot
    // overflow before the max check; "07" fails, "0" gives 0.
    if (text.isEmpty() || text.size() > 18 || (text.size() > 1 && text.front() == u'0')) {
        return std::nullopt;
    }
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value > max) {
        return std::nullopt;
    }
    return value;
}

constexpr qint64 kMaxId = std::numeric_limits<qint64>::max();
// Question numbers are cast to int by the parser, so they are read against int's limit:
// "2147483648" is refused.
constexpr qint64 kMaxNumber = std::numeric_limits<int>::max();

} // namespace

QString commandWordText(CommandWord word) {
    for (const WordPrefix& w : kWords) {
        if (w.word == word) {
            return QString(w.prefix);
        }
    }
    return {};
}

QString commandAddress(CommandWord word, qint64 levelId) {
    for (const WordPrefix& w : kWords) {
        if (w.word == word) {
            return QString(kHttp) + w.prefix + QString::number(levelId);
        }
    }
    return {};
}

QString statAddress(qint64 questionNumber, qint64 levelId) {
    return statAddress(QString::number(questionNumber), QString::number(levelId));
}

QString statAddress(QStringView questionNumber, QStringView levelId) {
    return QString(kHttp) + QStringLiteral("stat") + questionNumber + u'_' + levelId;
}

PageCommand parsePageCommand(QStringView address) {
    if (!address.startsWith(kHttp)) {
        return {};
    }
    QStringView rest = address.mid(kHttp.size());
    if (rest.endsWith(u'/')) {
        rest.chop(1);
    }
    for (const WordPrefix& w : kWords) {
        if (!rest.startsWith(w.prefix)) {
            continue;
        }
        const QStringView argument = rest.mid(w.prefix.size());
        PageCommand command;
        switch (w.word) {
        case CommandWord::Ctfk:
        case CommandWord::Ctsc:
        case CommandWord::Note:
        case CommandWord::Judg:
            if (const auto id = readNumber(argument, kMaxId)) {
                command.word = w.word;
                command.levelId = *id;
            }
            // A failed argument ends the search with a default command (None), without trying
            // further entries.
            return command;
        case CommandWord::Stat: {
            // Splits at the first "_": "stat12_345" gives number 12 and id 345, while "stat1_2_3"
            // fails because "2_3" is not a number.
            const qsizetype cut = argument.indexOf(u'_');
            if (cut < 0) {
                return command;
            }
            const auto number = readNumber(argument.left(cut), kMaxNumber);
            const auto id = readNumber(argument.mid(cut + 1), kMaxId);
            if (number && id) {
                command.word = w.word;
                command.questionNumber = static_cast<int>(*number);
                command.levelId = *id;
            }
            return command;
        }
        case CommandWord::Scbt:
        case CommandWord::Move:
        case CommandWord::Next:
        case CommandWord::Prev:
            if (const auto number = readNumber(argument, kMaxNumber)) {
                command.word = w.word;
                command.questionNumber = static_cast<int>(*number);
            }
            return command;
        case CommandWord::None:
            break;
        }
    }
    return {};
}

PageCommand parsePageCommand(const QUrl& url) {
    // The fully encoded text keeps any percent-encoding, which the digit check then refuses.
    return url.isValid() ? parsePageCommand(url.toString(QUrl::FullyEncoded)) : PageCommand{};
}

NavigationAction navigationAction(const QUrl& url, const QSet<CommandWord>& accepted, const QUrl& ownPage) {
    if (accepted.isEmpty()) {
        return NavigationAction::Load;
    }
    // Compared without fragments, so a jump to an anchor on the shown page loads; an empty ownPage
    // skips this check.
    if (!ownPage.isEmpty() && url.adjusted(QUrl::RemoveFragment) == ownPage.adjusted(QUrl::RemoveFragment)) {
        return NavigationAction::Load;
    }
    const PageCommand command = parsePageCommand(url);
    return command.isCommand() && accepted.contains(command.word) ? NavigationAction::Dispatch : NavigationAction::Drop;
}

} // namespace pages
