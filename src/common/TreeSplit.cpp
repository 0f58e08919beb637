/*
 * Builds the two-pane layout: each widget is wrapped in a named, margin-free panel, and both
 * panels go side by side into a horizontal splitter that fills the host.
 */
#include "common/TreeSplit.h"

#include <QHBoxLayout>
#include <QSplitter>

namespace common {

namespace {

QWidget* panelHolding(QWidget* child, const QString& name) {
    auto* panel = new QWidget;
    panel->setObjectName(name);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child) {
        layout->addWidget(child);
    }
    return panel;
}

} // namespace

TreeSplit layoutTreeAndContent(QWidget* host, const QString& splitterName, QWidget* tree, const QString& treePanelName,
                               QWidget* content, const QString& contentPanelName) {
    auto* layout = new QHBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(Qt::Horizontal, host);
    splitter->setObjectName(splitterName);
    TreeSplit split{panelHolding(tree, treePanelName), panelHolding(content, contentPanelName)};
    splitter->addWidget(split.treePanel);
    splitter->addWidget(split.contentPanel);
    // The tree panel starts at 256 pixels, and only the content panel has stretch, so resizing the
    // host widens or narrows the content alone.
    splitter->setSizes({256, 777});
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter);
    return split;
}

} // namespace common
