/*
 * A web view with a pointing-hand cursor whose page is the read-only question markup that
 * ReadOnlyQuestion builds.
 */
#include "collections/QuestionDisplay.h"

#include "collections/ReadOnlyQuestion.h"

namespace collections {

QuestionDisplay::QuestionDisplay(const QString& baseFolder, QWidget* parent) : pages::PageView(baseFolder, parent) {
    setCursor(Qt::PointingHandCursor);
}

void QuestionDisplay::showQuestion(store::TDm_Sqlite& dm, qint64 levelId, qint64 levelType) {
    pages::LoadPageHtml(this, ReadOnlyQuestion(dm).content(levelId, levelType));
}

} // namespace collections
