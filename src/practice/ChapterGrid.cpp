/*
 * Shows the rows of a store::Query in a read-only table. QueryTableModel holds no copy of the
 * rows: each cell is read from the query by row and field name, so reload only resets the model to
 * make views ask again. ChapterGrid fixes three columns and sets the query's current row from the
 * selected row. It emits chapterActivated on a left double click.
 */
#include "practice/ChapterGrid.h"

#include "store/Query.h"

#include <QHeaderView>
#include <QMouseEvent>

namespace practice {

QueryTableModel::QueryTableModel(store::Query& query, QList<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), query_(query), columns_(std::move(columns)) {}

// The reset has no work between its begin and end, because the data already lives in the query. It
// only drops the rows that views have cached.
void QueryTableModel::reload() {
    beginResetModel();
    endResetModel();
}

int QueryTableModel::rowCount(const QModelIndex& parent) const {
    // A closed query shows as zero rows, so views never read from it.
    return parent.isValid() || !query_.isOpen() ? 0 : query_.rowCount();
}

int QueryTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant QueryTableModel::data(const QModelIndex& index, int role) const {
    // The row is checked against the query's size at the moment of the call. The column index
    // comes from this model's own columnCount.
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const Column& column = columns_.at(index.column());
    if (role == Qt::DisplayRole) {
        return query_.valueAt(index.row(), column.field).toString();
    }
    if (role == Qt::TextAlignmentRole) {
        // The column's horizontal alignment is combined with vertical centring.
        return QVariant::fromValue(column.alignment | Qt::AlignVCenter);
    }
    return {};
}

QVariant QueryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size()) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return columns_.at(section).title;
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(columns_.at(section).titleAlignment | Qt::AlignVCenter);
    }
    return {};
}

// Each column spec is field, title, width, cell alignment and title alignment.
ChapterGrid::ChapterGrid(store::Query& chapters, QWidget* parent)
    : QTableView(parent), chapters_(chapters),
      model_(new QueryTableModel(
          chapters,
          {{QStringLiteral("chapters"), QStringLiteral("章节"), 88, Qt::AlignLeft, Qt::AlignLeft},
           {QStringLiteral("TREE_TITLE"), QStringLiteral("标题"), 548, Qt::AlignLeft, Qt::AlignHCenter},
           {QStringLiteral("problem_count"), QStringLiteral("总题数"), 110, Qt::AlignHCenter, Qt::AlignHCenter}},
          this)) {
    setObjectName(QStringLiteral("CRDBGrid1"));
    setModel(model_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setShowGrid(true);
    setSortingEnabled(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section{font-family:Tahoma;font-size:16px;}"));
    setStyleSheet(QStringLiteral("QTableView{font-family:Tahoma;font-size:13px;}"
                                 "QTableView::item:selected:!active{background:#3399ff;color:white;}"));
    // Widths are set after setModel, because the columns exist only once the model is attached.
    const auto& columns = model_->columnSpecs();
    for (int i = 0; i < columns.size(); ++i) {
        setColumnWidth(i, columns.at(i).width);
    }
    // An invalid current index, as when the selection is cleared, leaves the query's current row
    // unchanged.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (current.isValid()) {
            chapters_.setCurrentRow(current.row());
        }
    });
}

void ChapterGrid::reload() {
    model_->reload();
    // selectRow(0) moves the query to row 0 through the selection handler. first() then sets it
    // again, and with no rows only first() runs.
    if (model_->rowCount() > 0) {
        selectRow(0);
    }
    chapters_.first();
}

void ChapterGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    // The base handler runs first, and only a left-button double click emits the signal.
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
        Q_EMIT chapterActivated();
    }
}

} // namespace practice
