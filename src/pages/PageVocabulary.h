#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

// The words every question page is made of, shared by the page scripts, the renderers and the windows: element id
// prefixes and button captions. Pure text; nothing here needs a view.
namespace pages {

// Element id (or name) prefixes. Each is followed by a bare decimal number (LEVEL_ID, LEVEL_CODE or QUESTION_ID):
// the scripts split at "_" and take the second part.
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

// Captions of the question buttons; the favourite and notes captions are also the page's record of the state.
namespace caption {
inline constexpr QStringView addFavourite = u"收藏本题";
inline constexpr QStringView removeFavourite = u"取消收藏";
inline constexpr QStringView addNote = u"添加笔记";
inline constexpr QStringView viewNote = u"查看笔记";
inline constexpr QStringView showAnswer = u"显示答案";
inline constexpr QStringView hideAnswer = u"隐藏答案";
inline constexpr QStringView reportError = u"错题反馈";
} // namespace caption

// The favourite button's caption for a question that is (or is not) a favourite; the notes button's likewise.
inline QString favouriteCaption(bool isFavourite) {
    return (isFavourite ? caption::removeFavourite : caption::addFavourite).toString();
}
inline QString notesCaption(bool hasNote) {
    return (hasNote ? caption::viewNote : caption::addNote).toString();
}

// "result_" + "42" and so on.
inline QString elementId(QLatin1StringView prefix, const QString& number) {
    return QString(prefix) + number;
}
inline QString elementId(QLatin1StringView prefix, qint64 number) {
    return QString(prefix) + QString::number(number);
}

} // namespace pages
