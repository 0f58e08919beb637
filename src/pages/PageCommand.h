#pragma once

#include <QMetaType>
#include <QSet>
#include <QString>

class QUrl;

// Page commands: a page cannot call the host, so its buttons navigate to made-up addresses "http://<word><argument>"
// that the view cancels and hands to its window.
namespace pages {

enum class CommandWord {
    None, // not a command address
    Ctfk, // toggle favourite: http://ctfk<LEVEL_ID>
    Ctsc, // report a faulty question: http://ctsc<LEVEL_ID>
    Note, // notes editor: http://note<LEVEL_ID>
    Stat, // answer recorded: http://stat<LEVEL_CODE>_<LEVEL_ID>
    Scbt, // examination answer: http://scbt_<page number>
};

struct PageCommand {
    CommandWord word = CommandWord::None;
    // The host starts with a command word but the rest does not fit its grammar. Such an address is never loaded.
    bool malformed = false;
    QString argument;       // text after the command word, without the trailing "/"
    int questionNumber = 0; // Stat: number within the chapter; Scbt: page number
    QString levelId;        // Ctfk, Ctsc, Note, Stat: the question's LEVEL_ID as decimal text

    bool isCommand() const { return word != CommandWord::None && !malformed; }
    friend bool operator==(const PageCommand&, const PageCommand&) = default;
};

// Reads a navigation address. Only http addresses whose host starts with a command word count; everything else
// (about:blank, anchors, the page's own load, https, other sites) is CommandWord::None.
PageCommand parsePageCommand(const QUrl& url);

enum class NavigationAction {
    Load,     // not for the host: the navigation goes ahead
    Dispatch, // cancel it and hand the command to the window
    Drop,     // cancel it and do nothing (a malformed command address)
};

// What a view does with a navigation, given the command words its window takes. A word the window does not take
// goes ahead like any other address; a malformed one never loads.
NavigationAction navigationAction(const PageCommand& command, const QSet<CommandWord>& accepted);

} // namespace pages

Q_DECLARE_METATYPE(pages::PageCommand)
