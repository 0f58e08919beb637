#pragma once

#include <QAbstractTableModel>
#include <QTableView>

namespace store {
class Query;
}

namespace practice {

// Rows of a query as a read-only table model with fixed column titles.
class QueryTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString title;
        int width;
        Qt::Alignment alignment;      // of the cells
        Qt::Alignment titleAlignment; // of the column title
    };

    QueryTableModel(store::Query& query, QList<Column> columns, QObject* parent = nullptr);
    void reload();
    const QList<Column>& columnSpecs() const { return columns_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    store::Query& query_;
    QList<Column> columns_;
};

// The chapter grid: 章节, 标题, 总题数 over Qry_Three_Tree; the selected row is the query's current row.
class ChapterGrid : public QTableView {
    Q_OBJECT
public:
    explicit ChapterGrid(store::Query& chapters, QWidget* parent = nullptr);
    // Re-reads the rows; the first chapter becomes current.
    void reload();

Q_SIGNALS:
    void chapterActivated();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    store::Query& chapters_;
    QueryTableModel* model_;
};

} // namespace practice
