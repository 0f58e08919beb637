#pragma once

#include <QMetaType>
#include <QSet>
#include <QString>
#include <QStringView>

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
    // Sent by the keyboard handling of a page, never by a button:
    Move, // the keys made question <LEVEL_CODE> the current one: http://move<LEVEL_CODE>
    Next, // the keys asked for the question after question <n>, which is not on this page: http://next<n>
    Prev, // the same before it: http://prev<n>
    // Sent for a page that judges choices without a command of its own (the collections view), never by a button:
    Judg, // the page judged a choice of question <LEVEL_ID>: http://judg<LEVEL_ID>
};

struct PageCommand {
    CommandWord word = CommandWord::None;
    int questionNumber = 0; // Stat, Move: number within the chapter; Scbt: page number; Next, Prev: <n>
    qint64 levelId = 0;     // Ctfk, Ctsc, Note, Stat, Judg: the question's LEVEL_ID

    bool isCommand() const { return word != CommandWord::None; }
    friend bool operator==(const PageCommand&, const PageCommand&) = default;
};

// The word as an address writes it: "ctfk", "scbt_", "move".
QString commandWordText(CommandWord word);
// The address a page writes for a command, as the renderers put it into their buttons.
QString commandAddress(CommandWord word, qint64 levelId);
QString statAddress(qint64 questionNumber, qint64 levelId);
// The same from the decimal texts the renderers hold.
QString statAddress(QStringView questionNumber, QStringView levelId);

// Reads a navigation address. Exactly the forms the pages write are commands: "http://", the word in lower case,
// the argument in plain ASCII digits without leading zeros, and at most one "/" after it (the engine appends one).
// Anything else, however close (upper case, percent-encoding, full-width digits, a port, a user part, a path, a
// query), is CommandWord::None.
PageCommand parsePageCommand(QStringView address);
// The same on the address as the engine reports it (its canonical text).
PageCommand parsePageCommand(const QUrl& url);

enum class NavigationAction {
    Load,     // the navigation goes ahead
    Dispatch, // cancel it and hand the command to the window
    Drop,     // cancel it and do nothing
};

// What a view does with a navigation. A view that takes no commands (the syllabus) intercepts nothing. A view that
// takes commands shows only its own page: it hands over the commands it takes and refuses everything else, other
// sites, files, other command words and addresses that merely look like commands. `ownPage` is the address of the
// page the view shows; a jump to an anchor in it stays allowed.
NavigationAction navigationAction(const QUrl& url, const QSet<CommandWord>& accepted, const QUrl& ownPage);

} // namespace pages

Q_DECLARE_METATYPE(pages::PageCommand)
