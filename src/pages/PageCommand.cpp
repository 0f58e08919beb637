#include "pages/PageCommand.h"

#include <QUrl>

#include <algorithm>
#include <array>

namespace pages {

namespace {

struct WordPrefix {
    CommandWord word;
    QLatin1StringView prefix;
};

constexpr std::array<WordPrefix, 5> kWords{{
    {CommandWord::Ctfk, QLatin1StringView("ctfk")},
    {CommandWord::Ctsc, QLatin1StringView("ctsc")},
    {CommandWord::Note, QLatin1StringView("note")},
    {CommandWord::Stat, QLatin1StringView("stat")},
    {CommandWord::Scbt, QLatin1StringView("scbt_")},
}};

// Identifiers are whole numbers written in decimal; 18 digits keep them inside a 64-bit integer.
bool isDecimal(QStringView text) {
    if (text.isEmpty() || text.size() > 18) {
        return false;
    }
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool readArgument(PageCommand& command) {
    const QString& arg = command.argument;
    switch (command.word) {
    case CommandWord::Ctfk:
    case CommandWord::Ctsc:
    case CommandWord::Note:
        if (!isDecimal(arg)) {
            return false;
        }
        command.levelId = arg;
        return true;
    case CommandWord::Stat: {
        const qsizetype cut = arg.indexOf(u'_');
        if (cut < 0) {
            return false;
        }
        const QStringView number = QStringView(arg).left(cut);
        const QStringView levelId = QStringView(arg).mid(cut + 1);
        bool ok = false;
        const int n = number.toInt(&ok);
        if (!isDecimal(number) || !ok || !isDecimal(levelId)) {
            return false;
        }
        command.questionNumber = n;
        command.levelId = levelId.toString();
        return true;
    }
    case CommandWord::Scbt: {
        bool ok = false;
        const int n = arg.toInt(&ok);
        if (!isDecimal(arg) || !ok) {
            return false;
        }
        command.questionNumber = n;
        return true;
    }
    case CommandWord::None:
        break;
    }
    return false;
}

} // namespace

PageCommand parsePageCommand(const QUrl& url) {
    PageCommand command;
    if (!url.isValid() || url.scheme() != QLatin1String("http")) {
        return command;
    }
    // The engine reports "http://ctfk12" as "http://ctfk12/" with the host in lower case.
    const QString host = url.host();
    for (const WordPrefix& w : kWords) {
        if (host.startsWith(w.prefix)) {
            command.word = w.word;
            command.argument = host.mid(w.prefix.size());
            break;
        }
    }
    if (command.word == CommandWord::None) {
        // "scbt" without its "_" is still meant as the examination command.
        if (host.startsWith(QLatin1StringView("scbt"))) {
            command.word = CommandWord::Scbt;
            command.malformed = true;
            command.argument = host.mid(4);
        }
        return command;
    }
    const bool bareHost = (url.path().isEmpty() || url.path() == QLatin1String("/")) && !url.hasQuery() &&
                          !url.hasFragment() && url.port() == -1 && url.userInfo().isEmpty();
    command.malformed = !bareHost || !readArgument(command);
    if (command.malformed) {
        command.questionNumber = 0;
        command.levelId.clear();
    }
    return command;
}

NavigationAction navigationAction(const PageCommand& command, const QSet<CommandWord>& accepted) {
    if (command.word == CommandWord::None) {
        return NavigationAction::Load;
    }
    if (command.malformed) {
        return NavigationAction::Drop;
    }
    return accepted.contains(command.word) ? NavigationAction::Dispatch : NavigationAction::Load;
}

} // namespace pages
