/*
 * A collections window: a tree bound to Qry_Tree_KsProblem, with a heading and a PDF export button
 * under it, beside a page view. Selecting a leaf builds its page through CollectionPages for the
 * list in mode_ and loads it. Commands from the page (favourite, feedback, notes, answer
 * judgement) return through handleCommand. bindData must run first; until then the handlers return
 * early. setMode and loadTree switch the list. Clicks show a node at once; keyboard moves are
 * followed after a kFollowKeysMs pause by a single-shot timer.
 */
#include "collections/CollectionsView.h"

#include "collections/CollectionPages.h"
#include "collections/FavouriteToggle.h"
#include "collections/ListPdfExport.h"
#include "common/ErrorReport.h"
#include "common/Log.h"
#include "common/Program.h"
#include "common/QueryTreeView.h"
#include "common/TreeSplit.h"
#include "pages/PageCommand.h"
#include "pages/PageView.h"
#include "pages/PageVocabulary.h"
#include "store/DbError.h"
#include "store/unt_DmQx.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace collections {

namespace {

// Top nodes keep the list's default picture; below them the picture follows the depth; a selected node shows 4.
int collectionsPicture(int depth, bool selected) {
    // Examples: depth 0 gives 1, depth 2 gives 2, depth 5 gives 3; a selected node always gives 4.
    if (selected) {
        return 4;
    }
    return depth == 0 ? 1 : std::min(depth, 3);
}

} // namespace

CollectionsView::CollectionsView(QWidget* parent)
    : QWidget(parent), dxDBTreeView3(new common::QueryTreeView(QStringLiteral("dxDBTreeView3"))),
      wb2(new pages::PageView(common::program().AppPath)), btnExportPdf(new QPushButton(QStringLiteral("导出PDF"))),
      lblListHeading(new QLabel(QStringLiteral("需巩固：答错后还没有连续答对两次的题"))),
      followKeys_(new QTimer(this)) {
    setObjectName(QStringLiteral("CollectionsView"));
    wb2->setObjectName(QStringLiteral("wb2"));
    dxDBTreeView3->setPictureRule(collectionsPicture);
    btnExportPdf->setObjectName(QStringLiteral("btnExportPdf"));
    btnExportPdf->setToolTip(QStringLiteral("把当前列表的全部试题连同答案和解析导出为PDF文件"));
    // The blue of the pages' own buttons.
    btnExportPdf->setMinimumHeight(30);
    btnExportPdf->setCursor(Qt::PointingHandCursor);
    btnExportPdf->setStyleSheet(QStringLiteral(
        "QPushButton{color:white;background:#21AFF3;border:1px solid #0F99DB;font-family:'Microsoft YaHei',"
        "'微软雅黑','Noto Sans CJK SC';font-size:14px;margin:0 6px 6px 6px;}"
        "QPushButton:hover{background:#0F99DB;}QPushButton:pressed{background:#0B7FB8;}"
        "QPushButton:disabled{background:#9fd3ee;border-color:#8cc5e0;}"));
    // The tree with the export button under it fills the tree panel.
    auto* treeColumn = new QWidget;
    auto* column = new QVBoxLayout(treeColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    lblListHeading->setObjectName(QStringLiteral("lblListHeading"));
    lblListHeading->setWordWrap(true);
    lblListHeading->setStyleSheet(
        QStringLiteral("QLabel{color:#1D5FA8;background:#EAF4FC;border-bottom:1px solid #BFD9EF;padding:6px 8px;"
                       "font-family:'Microsoft YaHei','微软雅黑','Noto Sans CJK SC';font-size:13px;}"));
    lblListHeading->hide();
    column->addWidget(lblListHeading);
    column->addWidget(dxDBTreeView3, 1);
    column->addWidget(btnExportPdf);
    common::layoutTreeAndContent(this, QStringLiteral("Splitter2"), treeColumn, QStringLiteral("pnl5"), wb2,
                                 QStringLiteral("pnl7"));
    connect(btnExportPdf, &QPushButton::clicked, this, &CollectionsView::exportPdf);
    wb2->setAcceptedCommands(
        {pages::CommandWord::Ctfk, pages::CommandWord::Ctsc, pages::CommandWord::Note, pages::CommandWord::Judg});
    connect(wb2, &pages::PageView::commandReceived, this, &CollectionsView::handleCommand);
    connect(dxDBTreeView3, &common::QueryTreeView::nodeClicked, this, &CollectionsView::dxDBTreeView3Click);
    followKeys_->setObjectName(QStringLiteral("followKeys"));
    followKeys_->setSingleShot(true);
    followKeys_->setInterval(kFollowKeysMs);
    // Each change of current node restarts the timer, so a run of key presses loads only the node
    // reached last.
    connect(dxDBTreeView3, &common::QueryTreeView::currentNodeChanged, followKeys_, qOverload<>(&QTimer::start));
    connect(followKeys_, &QTimer::timeout, this, [this] {
        // The selection may be gone by the time the timer fires.
        if (dxDBTreeView3->selectedNode()) {
            showSelectedNode();
        }
    });
}

void CollectionsView::bindData(store::TDm_Sqlite& dm) {
    dm_ = &dm;
    history_ = std::make_unique<studystats::AnswerRecorder>(dm.connection());
    dxDBTreeView3->bind(&dm.Qry_Tree_KsProblem, QStringLiteral("TREE_ID"), QStringLiteral("ICO_TREE_ID"),
                        QStringLiteral("TREE_TITLE"));
    // Nodes that any adding operation appends show in the tree at once, whichever list it shows.
    dm.Qry_Tree_KsProblem.setRowsChangedHandler([view = QPointer<CollectionsView>(this)] {
        if (view) {
            view->dxDBTreeView3->reloadKeepingStateSoon();
        }
    });
}

void CollectionsView::setMode(store::FunctionType mode) {
    mode_ = mode;
    // The heading is shown only for the consolidation list.
    lblListHeading->setVisible(mode == store::Consolidate);
}

void CollectionsView::setEditorOpeners(EditorOpener notesEditor, EditorOpener feedbackForm) {
    notesEditor_ = std::move(notesEditor);
    feedbackForm_ = std::move(feedbackForm);
}

bool CollectionsView::loadTree(const CollectionEntry& entry) {
    // A pending key follow must not fire on the old tree's rows.
    followKeys_->stop();
    store::Query& nodes = dm_->Qry_Tree_KsProblem;
    nodes.close();
    bool hasRows = false;
    // A failed open is reported and leaves the tree empty and disabled; the result tells the
    // caller whether to show the list's empty notice.
    common::reportErrors([&] {
        nodes.open(entry.treeStatement);
        hasRows = !nodes.isEmpty();
    });
    dxDBTreeView3->reload();
    dxDBTreeView3->setEnabled(hasRows);
    return hasRows;
}

void CollectionsView::ClearCollectionPage() {
    if (dm_) {
        dm_->Qry_Temp.close();
    }
    pages::LoadPageHtml(wb2, QString());
    if (history_) {
        history_->newPage();
    }
}

void CollectionsView::showMessage(const QString& text) {
    QMessageBox::information(this, QApplication::applicationDisplayName(), text);
}

void CollectionsView::dxDBTreeView3Click() {
    followKeys_->stop();
    showSelectedNode();
}

void CollectionsView::showSelectedNode() {
    QTreeWidgetItem* node = dxDBTreeView3->selectedNode();
    // A node with children has no page; selecting it keeps the current page.
    if (node && node->childCount() > 0) {
        return;
    }
    QString content;
    try {
        if (!node || !dm_) {
            // A missing node or data module goes through the same notice as a failed read.
            throw store::DbError(QStringLiteral("no node selected"));
        }
        const store::Query& nodes = dm_->Qry_Tree_KsProblem;
        const int row = dxDBTreeView3->rowOf(node);
        // Type and tree id come from the node's row in the tree query; a fresh CollectionPages is
        // made for each page.
        content = CollectionPages(*dm_).pageFor(nodes.valueAt(row, QStringLiteral("LEVEL_TYPE")).toLongLong(),
                                                nodes.valueAt(row, QStringLiteral("TREE_ID")).toLongLong(), mode_);
    } catch (const std::exception&) {
        // Any error while building the page shows this one notice and keeps the old page.
        showMessage(QStringLiteral("无收藏！"));
        return;
    }
    // A type without a page leaves the page as it is.
    if (!content.isNull()) {
        pages::LoadPageHtml(wb2, content);
        if (history_) {
            // The answer history starts a new page only when a page was actually loaded.
            history_->newPage();
        }
    }
}

void CollectionsView::exportPdf() {
    if (!dm_) {
        return;
    }
    if (!pdfExport_) {
        // Created once, owned by the view, and reused for later exports.
        pdfExport_ = new ListPdfExport(*dm_, common::program().AppPath, this);
    }
    pdfExport_->start(mode_);
}

QuestionContext CollectionsView::questionContext(qint64 levelId) const {
    const store::Query& nodes = dm_->Qry_Tree_KsProblem;
    // Type and node come from the tree query's current row, not from the page; this is why
    // AddCollectTreePath restores the current row after appending.
    return {levelId, nodes.number(QStringLiteral("LEVEL_TYPE")), nodes.number(QStringLiteral("tree_id"))};
}

void CollectionsView::handleCommand(const pages::PageCommand& command) {
    if (!dm_) {
        return;
    }
    const qint64 levelId = command.levelId;
    common::reportErrors([&] {
        switch (command.word) {
        case pages::CommandWord::Ctfk:
            toggleFavourite(levelId);
            break;
        case pages::CommandWord::Ctsc:
            // The level id reaches the feedback form through Error_Problem_Id, so it is set before
            // the form opens.
            Error_Problem_Id = QString::number(levelId);
            if (feedbackForm_) {
                feedbackForm_(this);
            }
            break;
        case pages::CommandWord::Note:
            openNotes(levelId);
            break;
        case pages::CommandWord::Judg:
            recordAnswer(levelId);
            break;
        default:
            break;
        }
    });
}

void CollectionsView::toggleFavourite(qint64 levelId) {
    // An empty claim means the press is ignored. The shared pointer keeps a granted claim alive
    // through both asynchronous callbacks until the toggle has run.
    auto claim = std::make_shared<FavouriteClaims::Claim>(favouriteClaims_.claim(levelId));
    if (!*claim) {
        return;
    }
    const QString button = pages::elementId(pages::prefix::scbt, levelId);
    // The caption read from the page goes to FavouriteToggle::apply, along with callbacks that
    // write the new caption back and show messages.
    pages::ReadPageValue(wb2, button, [this, levelId, button, claim](const QString& caption) {
        // The rest shows boxes: it runs as an event of its own, outside the engine's callback.
        QTimer::singleShot(0, this, [this, levelId, button, caption, claim] {
            common::reportErrors([&] {
                CollectionStore store(*dm_);
                FavouriteToggle::apply(
                    store, questionContext(levelId), caption,
                    {[&](const QString& newCaption) { pages::WritePageValue(wb2, button, newCaption); },
                     [this](const QString& message) { showMessage(message); }});
            });
        });
    });
}

void CollectionsView::recordAnswer(qint64 levelId) {
    const QuestionContext question = questionContext(levelId);
    pages::ReadJudgement(wb2, levelId, [this, question](const pages::PageJudgement& judgement) {
        // The history must never get in the way of answering: a failed write is logged, not shown.
        try {
            // history_ is set by bindData, and handleCommand returns before this point while dm_
            // is unset.
            history_->record({question.levelId, question.levelType, question.treeId, {}, false}, judgement);
        } catch (const std::exception& e) {
            common::WriteLog(QStringLiteral("练习记录未能保存：") + QString::fromUtf8(e.what()));
        }
    });
}

void CollectionsView::openNotes(qint64 levelId) {
    Error_Problem_Id = QString::number(levelId);
    if (notesEditor_) {
        notesEditor_(this);
    }
    // After notesEditor_ has been called, the notes button's caption is set from a fresh count of
    // the question's note rows under any type.
    const qint64 notes = CollectionStore(*dm_).CountNotes(levelId);
    pages::WritePageValue(wb2, pages::elementId(pages::prefix::notes, levelId), pages::notesCaption(notes != 0));
}

} // namespace collections
