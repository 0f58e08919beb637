/*
 * Shows the syllabus as a tree of headings beside a page view of the chosen heading's text.
 * bindData attaches the tree to the data module's syllabus query. enter() and tree clicks then go
 * through dxDBTreeView1Click, which loads a leaf's detail and renders it as bank HTML.
 */
#include "practice/SyllabusView.h"

#include "common/ErrorReport.h"
#include "common/Program.h"
#include "common/QueryTreeView.h"
#include "common/TreeSplit.h"
#include "pages/BankText.h"
#include "pages/PageTemplate.h"
#include "pages/PageView.h"
#include "store/unt_DmQx.h"

namespace practice {

SyllabusView::SyllabusView(QWidget* parent)
    : QWidget(parent), dxDBTreeView1(new common::QueryTreeView(QStringLiteral("dxDBTreeView1"))),
      WebBrowser1(new pages::PageView(common::program().AppPath)) {
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    // The page view is the content widget, so nothing is added to the panel later.
    common::layoutTreeAndContent(this, QStringLiteral("Splitter3"), dxDBTreeView1, QStringLiteral("Panel2"),
                                 WebBrowser1, QStringLiteral("Panel4"));
    connect(dxDBTreeView1, &common::QueryTreeView::nodeClicked, this, &SyllabusView::dxDBTreeView1Click);
}

void SyllabusView::bindData(store::TDm_Sqlite& dm) {
    dm_ = &dm;
    dxDBTreeView1->bind(&dm.Qry_Tree_KaoSDG, QStringLiteral("OUTLINE_ID"), QStringLiteral("ICO_OUTLINE_ID"),
                        QStringLiteral("OUTLINE_TITLE"));
}

void SyllabusView::enter() {
    // Entering also stops on an empty syllabus query, before any node is collapsed or selected.
    if (!dm_ || dm_->Qry_Tree_KaoSDG.isEmpty()) {
        return;
    }
    dxDBTreeView1->collapseFirstNodes(2);
    dxDBTreeView1->selectNode(dxDBTreeView1->nodeAt(1));
    dxDBTreeView1Click();
}

void SyllabusView::dxDBTreeView1Click() {
    QTreeWidgetItem* node = dxDBTreeView1->selectedNode();
    if (!dm_ || !node || node->childCount() > 0) {
        return;
    }
    common::reportErrors([this] {
        // The detail query is moved to the current heading first. An empty detail loads an empty
        // page rather than keeping the previous heading's text.
        dm_->followOutlineDetail();
        const store::Query& detail = dm_->Qry_Detail_Tree_Content;
        // The syllabus text is bank text: shown with its formatting and links, never acting.
        pages::LoadPageHtml(WebBrowser1, detail.isEmpty()
                                             ? QString()
                                             : pages::cleanBankHtml(detail.text(QStringLiteral("OUTLINE_VALUE_STR"))));
    });
}

} // namespace practice
