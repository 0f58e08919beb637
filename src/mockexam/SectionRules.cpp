/*
 * Judges a move between two pages against section boundaries taken from running row totals, and
 * hands out each section's notice at most once, since shown_ persists across check calls until
 * reset.
 */
#include "mockexam/SectionRules.h"

namespace mockexam {

qint64 SectionCounts::end(int i) const {
    qint64 e = 0;
    // The sum stops at the fourth section, so end(3) and above give the paper's total rows, and a
    // negative index gives 0.
    for (int k = 0; k <= i && k < 4; ++k) {
        e += rows[k];
    }
    return e;
}

MoveDecision SectionRules::check(qint64 a, qint64 b, const SectionCounts& c) {
    const qint64 e1 = c.end(0);
    const qint64 e2 = c.end(1);
    const qint64 e3 = c.end(2);
    const qint64 e4 = c.end(3);
    const auto& u = c.unanswered;
    MoveDecision d;
    auto notice = [&](SectionNotice n) {
        // The notice is recorded even when the move is refused, so a refused first crossing uses
        // it up.
        bool& shown = shown_[static_cast<int>(n)];
        if (!shown) {
            shown = true;
            d.notices << n;
        }
    };
    // With rows {10, 5, 0, 0}, e1 = 10, so a move from page 8 to page 12 is refused while any
    // single-choice page is unanswered.
    if (u[0] > 0 && a <= e1 && b > e1) {
        d.allowed = false;
    }
    if (u[1] > 0 && e1 < a && a <= e2 && (b <= e1 || b > e2)) {
        d.allowed = false;
    }
    if (b > e1 && a <= e1 && u[0] == 0) {
        notice(SectionNotice::MultipleChoice);
    }
    if (u[2] > 0 && e2 < a && a <= e3 && (b <= e2 || b > e3)) {
        d.allowed = false;
    }
    // Shown only when the shared-stem section has rows (e3 > e2) and the multiple-choice section
    // is complete.
    if (b > e2 && a <= e2 && u[1] == 0 && e3 > e2) {
        notice(SectionNotice::SharedStem);
    }
    // Only backward moves out of the last section are checked; a target past e4 is not refused
    // here.
    if (u[3] > 0 && a > e3 && b <= e3) {
        d.allowed = false;
    }
    if (b > e3 && a <= e3 && u[1] == 0 && u[2] == 0 && e4 > e3) {
        notice(SectionNotice::CaseAnalysis);
    }
    return d;
}

QString SectionRules::refusalText() {
    return QStringLiteral("请答完您所答的题型，才允许答下一个题型");
}

QString SectionRules::noticeText(SectionNotice notice) {
    QString second;
    switch (notice) {
    case SectionNotice::MultipleChoice:
        second =
            QStringLiteral("多选题：（每题2个得分点）：以下每道考题有五个备选答案，每题至少有2个正确答案，多选、少选、"
                           "漏选均不得分。");
        break;
    case SectionNotice::SharedStem:
        second =
            QStringLiteral("共用题干单选题：（每个提问有1个得分点）：以下每道考题有2~6个提问，每个提问有五个备选答案，"
                           "请选择一个最佳答案。");
        break;
    case SectionNotice::CaseAnalysis:
        second =
            QStringLiteral("案例分析题：请从11个案例中任选8个案例作答。每个案例至少有3个提问，每个提问有6~"
                           "12个备选答案，其中正确答案有1个或"
                           "几个，每选择一个正确答案得1个得分点，每选择一个错误答案扣1个得分点，扣至本提问得分点为0！");
        break;
    }
    // Every notice starts with the same warning line, then a carriage return, then the section's
    // own rules.
    return QStringLiteral("提示：进入此部分后不能修改上一部分已答题目；本部分在答题过程中不能回退。") + QChar(u'\r') +
           second;
}

} // namespace mockexam
