#include "common/QueryTreeView.h"

#include "common/Program.h"
#include "store/Query.h"
#include "store/SqlText.h"

#include <QHash>
#include <QHeaderView>
#include <QSet>
#include <utility>

namespace common {

namespace {
constexpr int kRowRole = Qt::UserRole + 1;

// Tool tips take text that looks like markup as rich text; a caption is shown as it is written.
QString plainToolTip(const QString& text) {
    return text.isEmpty() ? text : QStringLiteral("<p style='white-space:pre-wrap'>%1</p>").arg(text.toHtmlEscaped());
}

QIcon treePicture(int n) {
    return QIcon(program().AppPath + QStringLiteral("images/TreeNode%1.png").arg(n));
}
} // namespace

QueryTreeView::QueryTreeView(const QString& objectName, QWidget* parent)
    : QTreeWidget(parent), reloadSoon_(new QTimer(this)) {
    setObjectName(objectName);
    reloadSoon_->setSingleShot(true);
    reloadSoon_->setInterval(0);
    connect(reloadSoon_, &QTimer::timeout, this, &QueryTreeView::reloadKeepingState);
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
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        followSelection();
        refreshNodePictures();
        if (selecting_ || !selectedNode()) {
            return;
        }
        // A press that moves the selection ends in a click, which speaks for itself.
        if (buttonDown_) {
            movedWhileDown_ = true;
        } else {
            Q_EMIT currentNodeChanged();
        }
    });
    connect(this, &QTreeWidget::itemClicked, this, [this] {
        clickedOnRelease_ = true;
        Q_EMIT nodeClicked();
    });
}

void QueryTreeView::mousePressEvent(QMouseEvent* event) {
    buttonDown_ = true;
    movedWhileDown_ = false;
    QTreeWidget::mousePressEvent(event);
}

void QueryTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
    buttonDown_ = true;
    movedWhileDown_ = false;
    QTreeWidget::mouseDoubleClickEvent(event);
}

void QueryTreeView::mouseReleaseEvent(QMouseEvent* event) {
    clickedOnRelease_ = false;
    QTreeWidget::mouseReleaseEvent(event);
    buttonDown_ = false;
    // Pressed on one node and let go on another: no click, yet the selection moved.
    const bool moved = std::exchange(movedWhileDown_, false);
    if (moved && !clickedOnRelease_ && selectedNode()) {
        Q_EMIT currentNodeChanged();
    }
}

void QueryTreeView::setPictureRule(PictureRule rule) {
    pictureRule_ = std::move(rule);
    refreshNodePictures();
}

void QueryTreeView::bind(store::Query* query, const QString& keyColumn, const QString& parentColumn,
                         const QString& captionColumn) {
    query_ = query;
    key_ = keyColumn;
    parent_ = parentColumn;
    caption_ = captionColumn;
    reload();
}

void QueryTreeView::reloadKeepingStateSoon() {
    reloadSoon_->start();
}

void QueryTreeView::reload() {
    reloadSoon_->stop();
    const QSignalBlocker block(this);
    clear();
    if (!query_ || !query_->isOpen()) {
        return;
    }
    const int rows = query_->rowCount();
    QHash<QString, int> rowByKey;
    for (int r = 0; r < rows; ++r) {
        rowByKey.insert(store::decimalId(query_->valueAt(r, key_)), r);
    }
    // The parent row of each row; -1 for a root (a parent that names no row, or the row itself).
    std::vector<int> parentRow(rows, -1);
    std::vector<std::vector<int>> childRows(rows);
    std::vector<int> roots;
    for (int r = 0; r < rows; ++r) {
        const int p = rowByKey.value(store::decimalId(query_->valueAt(r, parent_)), -1);
        if (p >= 0 && p != r) {
            parentRow[r] = p;
            childRows[p].push_back(r);
        } else {
            roots.push_back(r);
        }
    }
    // Rows are placed top-down from the roots, each once, so a bank whose parents form a loop cannot make the tree
    // endless. A loop that no root reaches is cut at one of its rows, which then shows as a root.
    std::vector<QTreeWidgetItem*> items(rows, nullptr);
    const auto place = [&](int top) {
        std::vector<int> pending{top};
        while (!pending.empty()) {
            const int r = pending.back();
            pending.pop_back();
            const QString caption = query_->valueAt(r, caption_).toString();
            auto* item = new QTreeWidgetItem(QStringList(caption));
            item->setData(0, kRowRole, r);
            item->setToolTip(0, plainToolTip(caption));
            items[r] = item;
            if (r != top) {
                items[parentRow[r]]->addChild(item);
            }
            for (auto child = childRows[r].rbegin(); child != childRows[r].rend(); ++child) {
                if (!items[*child]) {
                    pending.push_back(*child);
                }
            }
        }
        addTopLevelItem(items[top]); // whole, so the view takes the branch in one step
    };
    for (int r : roots) {
        place(r);
    }
    // An unplaced row hangs below a loop; walking up from it, the first row met twice lies on the loop.
    std::vector<bool> seen(rows, false);
    for (int r = 0; r < rows; ++r) {
        int onLoop = r;
        while (!items[r] && !seen[onLoop] && parentRow[onLoop] >= 0) {
            seen[onLoop] = true;
            onLoop = parentRow[onLoop];
        }
        if (!items[r]) {
            place(onLoop);
        }
    }
    refreshNodePictures();
}

QString QueryTreeView::keyOf(const QTreeWidgetItem* node) const {
    return store::decimalId(query_->valueAt(rowOf(node), key_));
}

void QueryTreeView::reloadKeepingState() {
    QSet<QString> expanded;
    QString selectedKey;
    if (query_ && query_->isOpen()) {
        for (QTreeWidgetItem* node : nodesInTreeOrder()) {
            if (node->isExpanded()) {
                expanded.insert(keyOf(node));
            }
        }
        if (QTreeWidgetItem* node = selectedNode()) {
            selectedKey = keyOf(node);
        }
    }
    reload();
    if (!query_ || !query_->isOpen()) {
        return;
    }
    const QSignalBlocker block(this);
    for (QTreeWidgetItem* node : nodesInTreeOrder()) {
        const QString key = keyOf(node);
        if (expanded.contains(key)) {
            node->setExpanded(true);
        }
        if (!selectedKey.isEmpty() && key == selectedKey) {
            setCurrentItem(node);
            node->setSelected(true);
        }
    }
    refreshNodePictures();
}

QList<QTreeWidgetItem*> QueryTreeView::nodesInTreeOrder() const {
    QList<QTreeWidgetItem*> nodes;
    for (QTreeWidgetItemIterator it(const_cast<QueryTreeView*>(this)); *it; ++it) {
        nodes.append(*it);
    }
    return nodes;
}

QTreeWidgetItem* QueryTreeView::nodeAt(int treeOrderIndex) const {
    const QList<QTreeWidgetItem*> nodes = nodesInTreeOrder();
    return treeOrderIndex >= 0 && treeOrderIndex < nodes.size() ? nodes.at(treeOrderIndex) : nullptr;
}

void QueryTreeView::collapseFirstNodes(int count) {
    const QList<QTreeWidgetItem*> nodes = nodesInTreeOrder();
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
    setAutoScroll(false);
    selecting_ = true;
    setCurrentItem(node);
    node->setSelected(true);
    selecting_ = false;
    setAutoScroll(scrolls);
    followSelection();
}

QTreeWidgetItem* QueryTreeView::selectedNode() const {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

int QueryTreeView::rowOf(const QTreeWidgetItem* node) const {
    return node ? node->data(0, kRowRole).toInt() : -1;
}

void QueryTreeView::followSelection() {
    if (QTreeWidgetItem* node = selectedNode(); node && query_) {
        query_->setCurrentRow(rowOf(node));
    }
}

void QueryTreeView::refreshNodePictures() {
    for (QTreeWidgetItem* node : nodesInTreeOrder()) {
        int depth = 0;
        for (QTreeWidgetItem* p = node->parent(); p; p = p->parent()) {
            ++depth;
        }
        const bool selected = node->isSelected();
        const int n = pictureRule_ ? pictureRule_(depth, selected) : (selected ? 3 : (depth == 0 ? 1 : 2));
        auto it = pictures_.find(n);
        if (it == pictures_.end()) {
            it = pictures_.emplace(n, treePicture(n)).first;
        }
        node->setIcon(0, it->second);
    }
}

} // namespace common
