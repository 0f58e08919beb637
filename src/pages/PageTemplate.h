#pragma once

#include <QLatin1StringView>
#include <QString>

// The text of every page shown in a web view: a fixed head with the page scripts, a body wrapper and the content a
// renderer made. Pure text building; nothing here needs a view.
namespace pages {

// Element id (or name) prefixes shared by the head scripts, the renderers and the windows. Each is followed by a bare
// decimal number (LEVEL_ID, LEVEL_CODE or QUESTION_ID): the scripts split at "_" and take the second part.
namespace prefix {
inline constexpr QLatin1StringView point{"point_"};                  // frame of question <LEVEL_CODE>
inline constexpr QLatin1StringView problem{"problem_"};              // stem span, or B-type select list
inline constexpr QLatin1StringView result{"result_"};                // hidden judgement: "right" / "error"
inline constexpr QLatin1StringView answer{"answer_"};                // name shared by the choice inputs
inline constexpr QLatin1StringView answerSelect{"answer_select_"};   // one choice input <QUESTION_ID>
inline constexpr QLatin1StringView answerResult{"answer_result_"};   // answer block holding the right letters
inline constexpr QLatin1StringView userAnswer{"useranswer_"};        // examination pages: candidate's answer
inline constexpr QLatin1StringView displayAnswer{"display_answer_"}; // show-answer button
inline constexpr QLatin1StringView scbt{"scbt_"};                    // favourite button
inline constexpr QLatin1StringView errorProblem{"errorProblem_"};    // error-feedback button
inline constexpr QLatin1StringView notes{"notes_"};                  // notes button
} // namespace prefix

// "result_" + "42" and so on.
inline QString elementId(QLatin1StringView prefix, const QString& number) {
    return QString(prefix) + number;
}
inline QString elementId(QLatin1StringView prefix, qint64 number) {
    return QString(prefix) + QString::number(number);
}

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

// text as a double-quoted JavaScript string literal; everything outside printable ASCII is escaped, so any text
// (quotes, line breaks, characters beyond the BMP) can be put into a script.
QString jsStringLiteral(const QString& text);

} // namespace pages
