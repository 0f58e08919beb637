/*
 * Shows a tree of sections beside a grid of the chosen section's chapters, and opens a practice
 * window for a chapter. The constructor lays out the tree with an empty content panel. bindData
 * attaches the tree to the data module and creates the grid inside that panel, so it must run
 * before enter() or any click does anything. Activating a grid row builds a TFrm_Problem from that
 * row and passes it the status text and editor openers stored on this view.
 */
#include "practice/QuestionBankView.h"

#include "common/ErrorReport.h"
#include "common/Program.h"
#include "common/QueryTreeView.h"
#include "common/TreeSplit.h"
#include "practice/ChapterGrid.h"
#include "practice/ChapterList.h"
#include "practice/UntProblem.h"
#include "store/unt_DmQx.h"

#include <QLabel>
#include <QLayout>

namespace practice {

QuestionBankView::QuestionBankView(QWidget* parent)
    : QWidget(parent), dxDBTreeView2(new common::QueryTreeView(QStringLiteral("dxDBTreeView2"))) {
    // No content widget is passed here, because the grid needs the data module; bindData adds it
    // to this panel later.
    pnl3 = common::layoutTreeAndContent(this, QStringLiteral("Splitter1"), dxDBTreeView2, QStringLiteral("pnl1"),
                                        nullptr, QStringLiteral("pnl3"))
               .contentPanel;
    connect(dxDBTreeView2, &common::QueryTreeView::nodeClicked, this, &QuestionBankView::dxDBTreeView2Click);
}

void QuestionBankView::bindData(store::TDm_Sqlite& dm) {
    dm_ = &dm;
    dxDBTreeView2->bind(&dm.Qry_Tree_KaoSProblem, QStringLiteral("TREE_ID"), QStringLiteral("ICO_TREE_ID"),
                        QStringLiteral("TREE_TITLE"));
    CRDBGrid1 = new ChapterGrid(dm.Qry_Three_Tree, pnl3);
    pnl3->layout()->addWidget(CRDBGrid1);
    connect(CRDBGrid1, &ChapterGrid::chapterActivated, this, &QuestionBankView::CRDBGrid1DblClick);
}

void QuestionBankView::enter() {
    dxDBTreeView2->collapseFirstNodes(2);
    dxDBTreeView2->selectNode(dxDBTreeView2->nodeAt(1));
    dxDBTreeView2Click();
}

void QuestionBankView::dxDBTreeView2Click() {
    QTreeWidgetItem* node = dxDBTreeView2->selectedNode();
    // Sections that have sub-sections list nothing. The dm_ check also covers CRDBGrid1, since
    // bindData sets both.
    if (!dm_ || !node || node->childCount() > 0) {
        return;
    }
    const qint64 sectionId = dm_->Qry_Tree_KaoSProblem.number(QStringLiteral("TREE_ID"));
    common::reportErrors([&] { ChapterList(*dm_).refresh(sectionId); });
    CRDBGrid1->reload();
}

TFrm_Problem* QuestionBankView::currentProblemWindow() const {
    return Frm_Problem.data();
}

void QuestionBankView::CRDBGrid1DblClick() {
    // There is nothing to open when the chapter query has no current row.
    if (!dm_ || dm_->Qry_Three_Tree.isEmpty() || dm_->Qry_Three_Tree.eof()) {
        return;
    }
    const store::Query& chapter = dm_->Qry_Three_Tree;
    common::program().CurrentChapterTitle = chapter.text(QStringLiteral("TREE_TITLE"));
    // The window has no parent and deletes itself on close, so the Frm_Problem QPointer becomes
    // null once it is gone.
    auto* window = new TFrm_Problem(*dm_, ChapterContext::fromChapterRow(chapter));
    Frm_Problem = window;
    window->Lbl_Title->setText(chapter.text(QStringLiteral("tree_title")));
    window->setStatusText(statusText_ ? statusText_() : QString());
    window->setEditorOpeners(notesEditor_, feedbackForm_);
    window->show();
}

} // namespace practice
