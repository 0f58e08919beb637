#pragma once

#include "pages/PageCommand.h"
#include "pages/PageScheme.h"
#include "pages/PageTemplate.h"

#include <QSet>
#include <QUrl>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <functional>
#include <memory>
#include <vector>

class QTimer;
class QWebEngineLoadingInfo;

namespace pages {

// Holds the rules a page lives by. Navigation (see navigationAction): a page that takes commands stays on its own page
// and hands the commands its window takes over, each only when a real click on the button or choice that sends it
// came first (or the key press that answers for it, see PageKeys.h); a page that takes none intercepts nothing. Page
// script opens no windows, no dialogs, no file choosers and no permission prompts, reads no files but the program's
// pictures, and reaches no clipboard.
class WebPage : public QWebEnginePage {
    Q_OBJECT

public:
    // `pictureFolders`: the only local folders the page may read from (each with a trailing '/').
    explicit WebPage(const QStringList& pictureFolders, QObject* parent = nullptr);

    void setAcceptedCommands(const QSet<CommandWord>& words);
    QSet<CommandWord> acceptedCommands() const { return accepted_; }
    // The address of the page text shown; navigations within it go ahead.
    void setOwnPage(const QUrl& url) { ownPage_ = url; }

Q_SIGNALS:
    // Always queued: the handler runs after the navigation has been refused, never inside the engine's callback.
    void commandReceived(const pages::PageCommand& command);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl&, const QString&) override {}
    bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override { return false; }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
    QStringList chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) override { return {}; }

private:
    void installRecorder();
    void dispatchIfUserAction(const PageCommand& command);

    QSet<CommandWord> accepted_;
    QUrl ownPage_;
};

// The web view of every window. Takes page text of any size, runs host-to-page scripts only once the page is ready
// (calls made during a load wait for it) and drops script results that arrive after the view is gone.
class PageView : public QWebEngineView {
    Q_OBJECT

public:
    using ScriptCallback = std::function<void(const QVariant&)>;

    // `baseFolder` is the folder (with a trailing '/') that relative addresses in pages resolve against.
    explicit PageView(const QString& baseFolder, QWidget* parent = nullptr);
    ~PageView() override;

    // Replaces the document with the page of `head` and `content` (pageText). A long content arrives in pieces: the
    // page shows and takes clicks once its first piece is parsed, and the others are appended at the end of its body
    // (contentCuts), one script call each, so that clicks and painting go on in between. The load ends when the whole
    // content is in.
    void showPage(const QString& head, const QString& content);
    // The same in two steps, for a content that takes long to build: the page of `head` and `firstPart` shows at
    // once; once that part is in the page, `whole` is asked for the whole content, which begins with firstPart, and
    // the rest is appended. A whole content that does not begin so is loaded anew; a null one adds nothing.
    void showPage(const QString& head, const QString& firstPart, std::function<QString()> whole);
    // No page load is in progress: scripts run at once.
    bool isPageReady() const { return !loading_; }
    const QString& baseFolder() const { return baseFolder_; }

    // Runs script in the page's window; `done` gets its result. Waits for the page if a load is in progress.
    void runScript(const QString& script, ScriptCallback done = {});

    void setAcceptedCommands(const QSet<CommandWord>& words) { page_->setAcceptedCommands(words); }
    QSet<CommandWord> acceptedCommands() const { return page_->acceptedCommands(); }

Q_SIGNALS:
    void commandReceived(const pages::PageCommand& command);
    // The load started by showPage has ended, or its document is parsed while something it waits for (a picture, a
    // refused navigation) never ends, and the whole content is in; queued scripts have been sent to the page.
    void pageLoaded(bool ok);

private:
    struct PendingScript {
        QString script;
        ScriptCallback done;
    };
    void serve(const QString& pageText);
    void startLoad();
    void onLoadingChanged(const QWebEngineLoadingInfo& info);
    void probeParsed();
    void firstPieceParsed();
    bool takeWholeContent();
    void appendPieces();
    void pieceAppended(bool ok);
    void finishLoad(bool ok);
    void send(const QString& script, ScriptCallback done);

    QString baseFolder_;
    WebPage* page_;
    QUrl pageUrl_; // address of the page text being loaded or shown
    QString head_;
    QString content_; // the page's content (its first part while `whole_` is waiting)
    std::function<QString()> whole_;
    QList<qsizetype> cuts_;  // where its pieces after the first start
    int piecesInFlight_ = 0; // pieces sent and not yet in
    bool appending_ = false;
    quint64 loadNumber_ = 0; // tells the answers of an earlier load of the page apart
    bool loading_ = false;
    int restores_ = 0; // times the view went back to its page text after the engine left it
    QTimer* parseProbe_;
    std::vector<PendingScript> pending_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// How often a view that takes commands goes back to its own page text when the engine shows another.
inline constexpr int kMaxPageRestores = 3;

// How often a page still loading is asked whether its document is parsed.
inline constexpr int kParseProbeMs = 250;

// A content's first piece fills the first screens; the others are appended in pieces small enough to leave the page
// free for clicks and painting in between (about 3 ms of parsing each).
inline constexpr qsizetype kFirstPieceChars = 24 * 1024;
inline constexpr qsizetype kPieceChars = 64 * 1024;

// How long a synchronous read waits for the page (including a load in progress) before it gives up.
inline constexpr int kPageWaitMs = 10000;

// Shows content under the standard head, with the program folder as base address.
void LoadPageHtml(PageView* view, const QString& content);
// The same in two steps (PageView::showPage): `firstPart` at once, the content made by `whole` once that part shows.
void LoadPageHtml(PageView* view, const QString& firstPart, std::function<QString()> whole);
// The same under the examination head.
void LoadExamPageHtml(PageView* view, const QString& content);

void RunPageScript(PageView* view, const QString& script);
void RunPageScript(PageView* view, const QString& script, PageView::ScriptCallback done);
// Runs script and waits for its result (a local event loop without user input); invalid on timeout.
QVariant EvaluatePageScript(PageView* view, const QString& script, int timeoutMs = kPageWaitMs);

// The attribute `value` of the element with this id; empty when there is no such element or attribute.
void ReadPageValue(PageView* view, const QString& id, std::function<void(const QString&)> done);
// The same, waiting for the answer; empty on timeout. Page-command handlers use the callback form instead: a wait
// started while another wait for the same page is running (a command arriving during a script call) can stall until
// its time limit.
QString ReadPageValue(PageView* view, const QString& id, int timeoutMs = kPageWaitMs);
// What the page says of question levelId after a choice was judged (see judgementScript).
void ReadJudgement(PageView* view, qint64 levelId, std::function<void(const PageJudgement&)> done);
// Sets the attribute `value`; for an input also its current value, so that a button's caption changes.
void WritePageValue(PageView* view, const QString& id, const QString& text);

// Waits until no page load is in progress; false on timeout or when the view goes away.
bool WaitForPageReady(PageView* view, int timeoutMs = kPageWaitMs);

} // namespace pages
