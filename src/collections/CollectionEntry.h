#pragma once

#include "store/QuestionTypes.h"

#include <QList>
#include <QString>

namespace collections {

// Entering one of the lists from the main window (the four collections and the questions to consolidate): which steps,
// in which order, which tree statement and which notice when the list is empty. The steps differ a little from list to
// list; the window runs them in this order.
struct CollectionEntry {
    enum class Step {
        ClearPage, // empty the collections page
        SetMode,   // the main window's function type becomes the list code
        ShowPanel, // hide the other panels, show the collections panel
        RunSearch, // run the search window modally
        LoadTree,  // reload the tree with the list's statement; enable it when it has rows, else notice
    };

    store::FunctionType kind;
    QList<Step> steps;
    QString treeStatement;
    QString emptyNotice; // empty: an empty list says nothing

    static const CollectionEntry& of(store::FunctionType kind);
};

// The page a collections node shows, by the node's question type and the list shown.
enum class CollectionPage { None, Choice, Case, SearchCase, Exercise };
CollectionPage pageForNode(qint64 nodeType, store::FunctionType mode);

} // namespace collections
