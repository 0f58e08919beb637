/*
 * Builds a tree from the flat rows of a bound store::Query. Each row becomes a node, placed under
 * the node whose key-column text equals the row's parent-column text. Every node keeps its row
 * index, so the selected node moves the query's current row. Node pictures mark roots, inner nodes
 * and the selected node. bind must be called before reload shows anything.
 */
#include "practice/QueryTreeView.h"

#include "common/Program.h"
#include "store/Query.h"
#include "store/SqlText.h"

#include <QHash>
#include <QHeaderView>

namespace practice {

namespace {
// Item data role that holds the query row index of a node.
constexpr int kRowRole = Qt::UserRole + 1;

// The pictures are read from the images folder under the program's AppPath.
QIcon treePicture(int n) {
    return QIcon(common::program().AppPath + QStringLiteral("images/TreeNode%1.png").arg(n));
}
} // namespace

QueryTreeView::QueryTreeView(const QString& objectName, QWidget* parent) : QTreeWidget(parent) {
    setObjectName(objectName);
    setHeaderHidden(true);
    setColumnCount(1);
    setIndentation(19);
    setFrameShape(QFrame::NoFrame);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    setContextMenuPolicy(Qt::NoContextMenu);
    setStyleSheet(QStringLiteral("QTreeWidget{font-family:'SimSun','宋体','Noto Serif CJK SC';font-size:16px;"
                                 "color:black;background:white;}"
                                 "QTreeWidget::item:hover{background:#CCE7F5;color:black;}"
                                 // The selected node keeps dark text on a light ground, also under the mouse and
                                 // without focus.
                                 "QTreeWidget::item:selected,QTreeWidget::item:selected:hover,"
                                 "QTreeWidget::item:selected:!active{background:#99C9EF;color:black;}"));
    // The selected node has its own picture, so pictures are redrawn on every selection change.
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        followSelection();
        refreshNodePictures();
    });
    connect(this, &QTreeWidget::itemClicked, this, [this] { Q_EMIT nodeClicked(); });
}

void QueryTreeView::bind(store::Query* query, const QString& keyColumn, const QString& parentColumn,
                         const QString& captionColumn) {
    query_ = query;
    key_ = keyColumn;
    parent_ = parentColumn;
    caption_ = captionColumn;
    reload();
}

void QueryTreeView::reload() {
    // Blocking signals keeps clear() and the rebuild from emitting selection changes, which would
    // move the query's current row.
    const QSignalBlocker block(this);
    clear();
    if (!query_ || !query_->isOpen()) {
        return;
    }
    const int rows = query_->rowCount();
    QHash<QString, QTreeWidgetItem*> byKey;
    std::vector<QTreeWidgetItem*> items(rows);
    // First pass: create every node and index it by key. Keys go through decimalId, so numeric and
    // text values compare as the same text. When two rows share a key, the later row wins.
    for (int r = 0; r < rows; ++r) {
        const QString caption = query_->valueAt(r, caption_).toString();
        auto* item = new QTreeWidgetItem(QStringList(caption));
        item->setData(0, kRowRole, r);
        item->setToolTip(0, caption);
        items[r] = item;
        byKey.insert(store::decimalId(query_->valueAt(r, key_)), item);
    }
    // Second pass: since every node already exists, a child may come before its parent in the
    // rows. A row whose parent key matches no row, or matches itself, becomes a top-level node.
    for (int r = 0; r < rows; ++r) {
        QTreeWidgetItem* parent = byKey.value(store::decimalId(query_->valueAt(r, parent_)));
        if (parent && parent != items[r]) {
            parent->addChild(items[r]);
        } else {
            addTopLevelItem(items[r]);
        }
    }
    // Nothing is selected after clear(), so every node gets the root or inner picture here.
    refreshNodePictures();
}

QList<QTreeWidgetItem*> QueryTreeView::nodesInTreeOrder() const {
    QList<QTreeWidgetItem*> nodes;
    // The iterator walks every node depth-first, parents before children, including children of
    // collapsed nodes.
    for (QTreeWidgetItemIterator it(const_cast<QueryTreeView*>(this)); *it; ++it) {
        nodes.append(*it);
    }
    return nodes;
}

QTreeWidgetItem* QueryTreeView::nodeAt(int treeOrderIndex) const {
    // The ordered list is rebuilt on each call, so each lookup walks the whole tree.
    const QList<QTreeWidgetItem*> nodes = nodesInTreeOrder();
    return treeOrderIndex >= 0 && treeOrderIndex < nodes.size() ? nodes.at(treeOrderIndex) : nullptr;
}

void QueryTreeView::collapseFirstNodes(int count) {
    const QList<QTreeWidgetItem*> nodes = nodesInTreeOrder();
    // Counts past the number of nodes stop at the end. Because of depth-first order, the first
    // nodes include children of the first root.
    for (int i = 0; i < count && i < nodes.size(); ++i) {
        nodes.at(i)->setExpanded(false);
    }
}

void QueryTreeView::selectNode(QTreeWidgetItem* node) {
    if (!node) {
        return;
    }
    // Selecting must not expand the collapsed ancestors of the node.
    const bool scrolls = hasAutoScroll();
    // Auto-scroll is switched off only for this call and then restored.
    setAutoScroll(false);
    setCurrentItem(node);
    node->setSelected(true);
    setAutoScroll(scrolls);
    // This is called directly because selecting a node that is already selected emits no selection
    // change, and the query would otherwise keep its row.
    followSelection();
}

QTreeWidgetItem* QueryTreeView::selectedNode() const {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

int QueryTreeView::rowOf(const QTreeWidgetItem* node) const {
    // A node without stored row data reads as row 0, while a null node gives -1.
    return node ? node->data(0, kRowRole).toInt() : -1;
}

void QueryTreeView::followSelection() {
    if (QTreeWidgetItem* node = selectedNode(); node && query_) {
        query_->setCurrentRow(rowOf(node));
    }
}

void QueryTreeView::refreshNodePictures() {
    // The three pictures are loaded once, on the first refresh.
    if (pictures_.empty()) {
        pictures_ = {treePicture(1), treePicture(2), treePicture(3)};
    }
    const QIcon& root = pictures_[0];
    const QIcon& inner = pictures_[1];
    const QIcon& selected = pictures_[2];
    for (QTreeWidgetItem* node : nodesInTreeOrder()) {
        int depth = 0;
        // Depth is the number of parents above the node, so 0 means a top-level node.
        for (QTreeWidgetItem* p = node->parent(); p; p = p->parent()) {
            ++depth;
        }
        node->setIcon(0, node->isSelected() ? selected : (depth == 0 ? root : inner));
    }
}

} // namespace practice
