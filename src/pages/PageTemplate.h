#pragma once

#include "pages/PageVocabulary.h"

#include <QLatin1StringView>
#include <QString>
#include <QVariant>

// The text of every page shown in a web view: a fixed head with the page scripts, a body wrapper and the content a
// renderer made. Pure text building; nothing here needs a view.
namespace pages {

struct PageCommand;

// The head used by every page but the examination's: doctype, base address, scripts showAnswer, scbt, selectAnswer,
// selectCheckboxAnswer, B_radio_select, and the button and frame styles. appPath is the program folder with its
// trailing separator; pictures referenced as "images/x.png" resolve against it.
QString standardHead(const QString& appPath);
// The examination head: showAnswer, scbt and the examination forms of selectAnswer and selectCheckboxAnswer (which
// also write useranswer_); no B_radio_select, no styles.
QString examHead(const QString& appPath);

// head + body opening + content + closing, with nothing between the pieces.
QString pageText(const QString& head, const QString& content);

// The opening of the document's body (after the head). Text selection is blocked in the page.
QString bodyOpening();
inline constexpr QLatin1StringView pageClosing{"</body></html>"};

// Scripts run in a loaded page. showpoint scrolls to the frame point_<questionNumber> without navigating (the base
// address would turn an anchor address into a navigation away from the page).
QString showpointScript(int questionNumber);
// Clicks every "显示答案" button of the page, so every answer block opens.
QString showallanswerScript();

// Commands count only as the result of a real user action. This script runs in a world of its own, apart from the
// page's scripts (which can neither read nor forge what it records): it notes the element of every trusted click.
// `withKeys`: it also handles the answering keys (PageKeys.h), which note the element they act on as a click would.
// `reportJudgements`: for pages whose choices judge without a command of their own, it sends "judg<LEVEL_ID>" once the
// page's script has judged a ticked choice (by click or key).
QString userActionRecorderScript(bool withKeys = false, bool reportJudgements = false);
// Run in that world for a command that has arrived: true when a recent trusted click was on the element that sends
// this command (favourite, feedback and notes buttons by id, choices by name), or for the keyboard's own commands a
// recent key press that sent it; the action is used up.
QString takeUserActionScript(const PageCommand& command);

// What a page says of one question after a choice was judged: its result_ value ("right" / "error"), the letters
// ticked in order and whether the question takes several.
struct PageJudgement {
    QString result;
    QString answer;
    bool multiple = false;
};
// Read in the page: [result_ value, letters ticked, several]; judgementFromScript reads its result (anything else
// gives empty values).
QString judgementScript(qint64 levelId);
PageJudgement judgementFromScript(const QVariant& value);

// text as a double-quoted JavaScript string literal; everything outside printable ASCII is escaped, so any text
// (quotes, line breaks, characters beyond the BMP) can be put into a script.
QString jsStringLiteral(const QString& text);

} // namespace pages
