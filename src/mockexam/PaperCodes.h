#pragma once

namespace mockexam {

// The paper level chosen on the candidate card: the radio group's item index.
enum class PaperLevel { FullSenior = 0, AssociateSenior = 1 };

// LEVEL_TYPE of a paper row. Stems are not pages: their text heads each of their sub-questions.
namespace PaperType {
inline constexpr int Single = 1;     // single choice, from ICOM_RADIO_LEVEL_TABLE
inline constexpr int Multiple = 2;   // multiple choice, from ICOM_CHECK_LEVEL_TABLE
inline constexpr int SharedStem = 3; // stem of shared-stem single choices
inline constexpr int CaseStem = 7;   // stem of a case analysis
inline constexpr int SharedSub = 99; // sub-question of a shared stem, one answer
inline constexpr int CaseSub = 88;   // sub-question of a case, several answers
} // namespace PaperType

// IF_TRUE of a paper row.
namespace AnswerState {
inline constexpr int Unanswered = 0;
inline constexpr int Right = 1;
inline constexpr int Wrong = 2;
} // namespace AnswerState

} // namespace mockexam
