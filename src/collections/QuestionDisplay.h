#pragma once

#include "pages/PageView.h"

namespace store {
class TDm_Sqlite;
}

namespace collections {

// A web view showing one question read-only above a window's own fields (notes editor, feedback form): stem and
// choices that run no script, no buttons. It takes no page commands.
class QuestionDisplay : public pages::PageView {
    Q_OBJECT
public:
    explicit QuestionDisplay(const QString& baseFolder, QWidget* parent = nullptr);

    // Loads question `levelId` of a chapter of type `levelType`; an empty page when the type's table lacks it.
    // Throws store::DbError.
    void showQuestion(store::TDm_Sqlite& dm, qint64 levelId, qint64 levelType);
};

} // namespace collections
