#pragma once

#include <QString>

class QWidget;

namespace common {

// The layout shared by the syllabus, question-bank and collections panels: a tree panel 256 pixels wide, a
// splitter, and a content panel taking the rest of `host`.
struct TreeSplit {
    QWidget* treePanel;
    QWidget* contentPanel;
};

// `content` may be null and added to contentPanel later.
TreeSplit layoutTreeAndContent(QWidget* host, const QString& splitterName, QWidget* tree, const QString& treePanelName,
                               QWidget* content, const QString& contentPanelName);

} // namespace common
