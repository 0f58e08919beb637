#pragma once

#include "mockexam/PaperCodes.h"

namespace store {
class Connection;
}

namespace mockexam {

// What one assembly put on the paper. Pages are numbered 1..pages() in paper order.
struct PaperSummary {
    int singles = 0;
    int multiples = 0;
    int sharedStems = 0;
    int caseStems = 0;
    int sharedSubs = 0;
    int caseSubs = 0;
    // Every section got as many questions as the paper asks for; when not, the candidate is told once.
    bool filled = true;

    int pages() const { return singles + multiples + sharedSubs + caseSubs; }
};

// Draws a fresh paper at random from the bank into the two working tables ICOM_Person_Machine (one row per question,
// stem or sub-question, in paper order) and ICOM_Person_Machine_Answer (the choices, each question's right after
// it). Page n of the paper is the n-th row that is not a stem, and has LSID n.
class PaperAssembly {
public:
    explicit PaperAssembly(store::Connection& db) : db_(db) {}

    // Empties both tables and draws the sections of the level in one transaction, then adds the stems'
    // sub-questions in a second. Numbers run on from what was actually drawn, so a bank too small for a section
    // leaves no gap and an empty section is simply absent. Throws store::DbError; an open transaction is rolled back.
    PaperSummary AssemblePaper(PaperLevel level);

    // Appends up to count random rows of a section (PaperType Single, Multiple, SharedStem or CaseStem) numbered
    // startNumber + 1, startNumber + 2, ..., each followed by its choices. Returns the number of rows drawn.
    int DrawSection(int sectionType, int count, int startNumber);

    // For each stem of stemType on the paper, in paper order, appends its sub-questions in LEVEL_CODE order as
    // subType rows numbered startNumber + 1, ... across stems, SERINO "<stem LSID>.<position>", each followed by its
    // choices. Returns the number of sub-questions added.
    int ExpandStems(int stemType, int subType, int startNumber);

private:
    store::Connection& db_;
};

} // namespace mockexam
