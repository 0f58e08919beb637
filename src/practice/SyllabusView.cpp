#include "SyllabusView.h"

#include "ErrorReport.h"
#include "PageTemplate.h"
#include "PageView.h"
#include "QueryTreeView.h"
#include "unt_DmQx.h"

#include <QHBoxLayout>
#include <QSplitter>

namespace practice {

SyllabusView::SyllabusView(QWidget* parent)
    : QWidget(parent), dxDBTreeView1(new QueryTreeView(QStringLiteral("dxDBTreeView1"))),
      WebBrowser1(new pages::PageView) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("Splitter3"));
    auto* panel2 = new QWidget;
    panel2->setObjectName(QStringLiteral("Panel2"));
    auto* left = new QHBoxLayout(panel2);
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(dxDBTreeView1);
    auto* panel4 = new QWidget;
    panel4->setObjectName(QStringLiteral("Panel4"));
    auto* right = new QHBoxLayout(panel4);
    right->setContentsMargins(0, 0, 0, 0);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    right->addWidget(WebBrowser1);
    splitter->addWidget(panel2);
    splitter->addWidget(panel4);
    splitter->setSizes({256, 777});
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter);
    connect(dxDBTreeView1, &QueryTreeView::nodeClicked, this, &SyllabusView::dxDBTreeView1Click);
}

void SyllabusView::bindData(store::TDm_Sqlite& dm) {
    dm_ = &dm;
    dxDBTreeView1->bind(&dm.Qry_Tree_KaoSDG, QStringLiteral("OUTLINE_ID"), QStringLiteral("ICO_OUTLINE_ID"),
                        QStringLiteral("OUTLINE_TITLE"));
}

void SyllabusView::enter() {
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
    app::reportErrors([this] {
        dm_->followOutlineDetail();
        const store::Query& detail = dm_->Qry_Detail_Tree_Content;
        pages::LoadPageHtml(WebBrowser1,
                            detail.isEmpty() ? QString() : detail.text(QStringLiteral("OUTLINE_VALUE_STR")));
    });
}

} // namespace practice
