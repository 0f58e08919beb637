#pragma once

#include "collections/CollectionEntry.h"
#include "collections/CollectionStore.h"
#include "collections/FavouriteClaims.h"
#include "studystats/AnswerRecorder.h"

#include <QWidget>
#include <functional>
#include <memory>

namespace store {
class TDm_Sqlite;
}
namespace pages {
class PageView;
struct PageCommand;
} // namespace pages
namespace common {
class QueryTreeView;
}

class QLabel;
class QPushButton;
class QTimer;

namespace collections {

class ListPdfExport;

// The collections panel: the tree of one list's nodes on the left (dxDBTreeView3 in pnl5), a splitter (Splitter2)
// and the page of the chosen bottom node on the right (wb2 in pnl7). Its page takes the favourite, feedback and
// notes commands; the question's type and node come from the selected node (the current row of Qry_Tree_KsProblem).
// Every answer its page judges goes into the practice history.
class CollectionsView : public QWidget {
    Q_OBJECT
public:
    explicit CollectionsView(QWidget* parent = nullptr);

    void bindData(store::TDm_Sqlite& dm);
    // Opens a window that works on the question in Error_Problem_Id of the view and returns when it has closed.
    using EditorOpener = std::function<void(CollectionsView* opener)>;
    void setEditorOpeners(EditorOpener notesEditor, EditorOpener feedbackForm);

    // The list shown; the pages take their questions from it.
    void setMode(store::FunctionType mode);
    store::FunctionType mode() const { return mode_; }

    // Reloads the tree with the list's statement and enables it when it has rows; true when it has.
    bool loadTree(const CollectionEntry& entry);
    // Loads the empty page.
    void ClearCollectionPage();
    // Shows the page of the selected node, unless it has child nodes. A failure, and a click without a selected
    // node, says "无收藏！" and leaves the page as it was.
    void dxDBTreeView3Click();
    // How long the selection must rest on a node moved to with the keys before its page is shown, so that a held
    // arrow key builds one page, of the node where it stops.
    static constexpr int kFollowKeysMs = 150;

    // The question as collected under the selected node: its type and node.
    QuestionContext questionContext(qint64 levelId) const;

    // Prints the list shown to a PDF file the user chooses (button "导出PDF" under the tree).
    void exportPdf();
    ListPdfExport* pdfExport() const { return pdfExport_; }

    QString Error_Problem_Id;
    common::QueryTreeView* dxDBTreeView3;
    pages::PageView* wb2;
    QPushButton* btnExportPdf;
    // Says which list is shown where no button of the main window does (需巩固, reached from the statistics).
    QLabel* lblListHeading;

private:
    void handleCommand(const pages::PageCommand& command);
    void toggleFavourite(qint64 levelId);
    void openNotes(qint64 levelId);
    void recordAnswer(qint64 levelId);
    void showMessage(const QString& text);
    void showSelectedNode();

    store::TDm_Sqlite* dm_ = nullptr;
    store::FunctionType mode_ = store::Favourite;
    EditorOpener notesEditor_;
    EditorOpener feedbackForm_;
    FavouriteClaims favouriteClaims_;
    ListPdfExport* pdfExport_ = nullptr;
    QTimer* followKeys_;
    std::unique_ptr<studystats::AnswerRecorder> history_;
};

} // namespace collections
