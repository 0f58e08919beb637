/*
 * Builds the start notices' text for each paper level: the associate paper lists four parts and
 * opens with single choice, the full senior paper lists two and opens with multiple choice.
 */
#include "mockexam/StartNotices.h"

#include <QStringList>

namespace mockexam {

QString partsNotice(PaperLevel level) {
    const QStringList parts =
        level == PaperLevel::AssociateSenior
            ? QStringList{QStringLiteral("第一部分单选题"), QStringLiteral("第二部分是多选题"),
                          QStringLiteral("第三部分是共用题干单选题"), QStringLiteral("第四部分是案例分析题")}
            : QStringList{QStringLiteral("第一部分是多选题"), QStringLiteral("第二部分是案例分析题")};
    return parts.join(QChar(13));
}

QString firstPartNotice(PaperLevel level) {
    return level == PaperLevel::AssociateSenior
               ? QStringLiteral("单选题：（每题1个得分点）：以下每道考题有五个备选答案，请选择一个最佳答案")
               : QStringLiteral("多选题：（每题2个得分点）：以下每道考题有五个备选答案，每题至少有2个正确答案，多选、"
                                "少选、漏选均不得分。");
}

} // namespace mockexam
