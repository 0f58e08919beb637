#pragma once

#include <QIcon>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <map>

namespace store {
class Query;
}

namespace common {

// A read-only tree bound to the rows of a query: key, parent and caption columns. A row whose parent names no row
// is a root; siblings keep the order of the rows. Selecting a node makes its row the query's current row.
class QueryTreeView : public QTreeWidget {
    Q_OBJECT
public:
    QueryTreeView(const QString& objectName, QWidget* parent = nullptr);

    // Which picture of the tree image list (images/TreeNode<n>.png) a node shows, by its depth (roots 0) and
    // whether it is selected. By default roots show picture 1, the other nodes picture 2, a selected node 3.
    using PictureRule = std::function<int(int depth, bool selected)>;
    void setPictureRule(PictureRule rule);

    void bind(store::Query* query, const QString& keyColumn, const QString& parentColumn, const QString& captionColumn);
    // Rebuilds the nodes from the query's rows.
    void reload();
    // The same, keeping the expanded nodes and the selected node (by key) as they were; the query's current row
    // does not move.
    void reloadKeepingState();
    // The same, once control returns to the event loop: rows appended by one operation (a search storing thousands
    // of hits) cost one rebuild. Until then the nodes shown stay valid, as rows are only ever appended or dropped
    // from the end.
    void reloadKeepingStateSoon();
    store::Query* query() const { return query_; }

    // Nodes in tree order, counting every node, expanded or not.
    QList<QTreeWidgetItem*> nodesInTreeOrder() const;
    QTreeWidgetItem* nodeAt(int treeOrderIndex) const;
    void collapseFirstNodes(int count);
    // Selects a node and makes its row current, as a mouse click does, without the click's action.
    void selectNode(QTreeWidgetItem* node);
    QTreeWidgetItem* selectedNode() const;
    int rowOf(const QTreeWidgetItem* node) const;

Q_SIGNALS:
    // A node was clicked with the mouse (after the selection moved to it).
    void nodeClicked();
    // The user moved the selection to another node other than by a click: with the keys, or by dragging the mouse
    // onto a node. A click reports nodeClicked only; selectNode and reloads report nothing.
    void currentNodeChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void followSelection();
    void refreshNodePictures();
    QString keyOf(const QTreeWidgetItem* node) const;

    store::Query* query_ = nullptr;
    QString key_, parent_, caption_;
    PictureRule pictureRule_;
    std::map<int, QIcon> pictures_; // read once each
    QTimer* reloadSoon_;
    bool selecting_ = false;      // inside selectNode
    bool buttonDown_ = false;     // a mouse button is held over the tree
    bool movedWhileDown_ = false; // the selection moved while it was held
    bool clickedOnRelease_ = false;
};

} // namespace common
