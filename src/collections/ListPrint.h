#pragma once

#include "store/QuestionTypes.h"

#include <QDateTime>
#include <QString>

namespace store {
class TDm_Sqlite;
}

namespace collections {

// The printable form of one list: every question of every bottom node of the list, in the tree's order, under the
// node's path; each with its stem, its choices, the right answer and the explanation in view, and in the notes list
// the user's note. The same questions the collections pages show, bank text cleaned the same way, but a page of its
// own: no scripts, no buttons, no command addresses. Database errors propagate as store::DbError.
class ListPrint {
public:
    struct Document {
        QString html;
        int questions = 0;
    };

    explicit ListPrint(store::TDm_Sqlite& dm) : dm_(dm) {}

    // `appPath`: the program folder (trailing '/'), against which the bank's pictures resolve.
    Document build(store::FunctionType list, const QString& appPath, const QDateTime& when) const;

    // The list's name, as its image in the main window reads: the document's title and the proposed file name.
    static QString listName(store::FunctionType list);

private:
    store::TDm_Sqlite& dm_;
};

} // namespace collections
