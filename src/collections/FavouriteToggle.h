#pragma once

#include "collections/CollectionStore.h"
#include "pages/PageVocabulary.h"

#include <QString>
#include <functional>

namespace collections {

// How a favourite toggle shows itself: the page's button caption and a one-button message.
struct FavouriteDisplay {
    std::function<void(const QString& caption)> setCaption;
    std::function<void(const QString& message)> showMessage;
};

// The favourite button of a question page. Its caption is the record of the state: "收藏本题" adds the question
// to the favourites, "取消收藏" removes it. Any other caption (the button is gone, the page did not answer) changes
// nothing: it is no evidence that the question is a favourite.
class FavouriteToggle {
public:
    static QString addCaption() { return pages::favouriteCaption(false); }
    static QString removeCaption() { return pages::favouriteCaption(true); }
    static bool adds(const QString& caption) { return caption == addCaption(); }
    static bool removes(const QString& caption) { return caption == removeCaption(); }

    // Adding: the row and the tree path, then the caption "取消收藏" and the message "收藏成功". Removing: the rows and
    // the pruning of the tree path, then the message "取消收藏成功！" and the caption "收藏本题". A failed change
    // throws store::DbError before the page is touched.
    static void apply(CollectionStore& store, const QuestionContext& question, const QString& caption,
                      const FavouriteDisplay& display);
};

} // namespace collections
