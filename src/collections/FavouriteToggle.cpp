#include "collections/FavouriteToggle.h"

namespace collections {

void FavouriteToggle::apply(collections::CollectionStore& store, const collections::QuestionContext& question,
                            const QString& caption, const FavouriteDisplay& display) {
    // The page changes once the change is in the file: a failed one leaves the caption as it was, and no box waits
    // for the user while a change is half written.
    if (adds(caption)) {
        store.AddFavourite(question);
        display.setCaption(removeCaption());
        display.showMessage(QStringLiteral("收藏成功"));
    } else if (removes(caption)) {
        store.RemoveFavourite(question);
        display.showMessage(QStringLiteral("取消收藏成功！"));
        display.setCaption(addCaption());
    }
}

} // namespace collections
