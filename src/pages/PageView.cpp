#include "pages/PageView.h"

#include "pages/ContentCuts.h"

#include <QDir>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>

#include <optional>
#include <utility>

namespace pages {

namespace {

// Local files a page may read: those under the program's picture folders, nothing else (page script could otherwise
// read any file the user can).
class LocalFileGuard : public QWebEngineUrlRequestInterceptor {
public:
    LocalFileGuard(const QStringList& folders, QObject* parent)
        : QWebEngineUrlRequestInterceptor(parent), folders_(folders) {}

    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QUrl& url = info.requestUrl();
        if (url.scheme() != QLatin1String("file")) {
            return;
        }
        const QString path = QDir::cleanPath(url.toLocalFile());
        const bool allowed =
            !url.toLocalFile().isEmpty() &&
            std::any_of(folders_.cbegin(), folders_.cend(), [&path](const QString& f) { return path.startsWith(f); });
        info.block(!allowed);
    }

private:
    QStringList folders_;
};

} // namespace

WebPage::WebPage(const QStringList& pictureFolders, QObject* parent) : QWebEnginePage(parent) {
    QStringList folders;
    for (const QString& folder : pictureFolders) {
        folders << QDir::cleanPath(folder) + QLatin1Char('/');
    }
    setUrlRequestInterceptor(new LocalFileGuard(folders, this));

    QWebEngineSettings* s = settings();
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    s->setAttribute(QWebEngineSettings::AllowWindowActivationFromJavaScript, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    s->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    s->setAttribute(QWebEngineSettings::WebGLEnabled, false);
    s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    s->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, true);
    s->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
    s->setAttribute(QWebEngineSettings::AllowGeolocationOnInsecureOrigins, false);

    connect(this, &QWebEnginePage::featurePermissionRequested, this, [this](const QUrl& origin, Feature feature) {
        setFeaturePermission(origin, feature, PermissionDeniedByUser);
    });
    connect(this, &QWebEnginePage::fullScreenRequested, this,
            [](QWebEngineFullScreenRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
            [](QWebEngineFileSystemAccessRequest request) { request.reject(); });

    installRecorder();
}

// Pages that take commands also answer to the keyboard, and those that take "judg" report their judgements; the
// others (the syllabus) get the bare recorder. Takes effect with the next page load.
void WebPage::setAcceptedCommands(const QSet<CommandWord>& words) {
    const bool keysBefore = !accepted_.isEmpty();
    const bool judgementsBefore = accepted_.contains(CommandWord::Judg);
    accepted_ = words;
    if (keysBefore != !accepted_.isEmpty() || judgementsBefore != accepted_.contains(CommandWord::Judg)) {
        installRecorder();
    }
}

void WebPage::installRecorder() {
    const QString name = QStringLiteral("userActions");
    for (const QWebEngineScript& old : scripts().find(name)) {
        scripts().remove(old);
    }
    QWebEngineScript recorder;
    recorder.setName(name);
    recorder.setSourceCode(userActionRecorderScript(!accepted_.isEmpty(), accepted_.contains(CommandWord::Judg)));
    recorder.setInjectionPoint(QWebEngineScript::DocumentCreation);
    recorder.setWorldId(QWebEngineScript::ApplicationWorld);
    recorder.setRunsOnSubFrames(false);
    scripts().insert(recorder);
}

bool WebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    switch (navigationAction(url, accepted_, ownPage_)) {
    case NavigationAction::Load:
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    case NavigationAction::Drop:
        return false;
    case NavigationAction::Dispatch:
        QMetaObject::invokeMethod(
            this, [this, command = parsePageCommand(url)] { dispatchIfUserAction(command); }, Qt::QueuedConnection);
        return false;
    }
    return false;
}

// Asks the user-action world whether a real click sent this command; runs at once, also while a load is in progress.
// The command is handed on as an event of its own: its handler may open a modal window, and an event loop run
// inside the engine's callback would stall every view of the engine, that window's own included.
void WebPage::dispatchIfUserAction(const PageCommand& command) {
    runJavaScript(takeUserActionScript(command), QWebEngineScript::ApplicationWorld,
                  [page = QPointer<WebPage>(this), command](const QVariant& userAction) {
                      if (page && userAction.toBool()) {
                          QMetaObject::invokeMethod(
                              page, [page, command] { Q_EMIT page->commandReceived(command); }, Qt::QueuedConnection);
                      }
                  });
}

PageView::PageView(const QString& baseFolder, QWidget* parent)
    : QWebEngineView(parent), baseFolder_(baseFolder),
      page_(new WebPage({baseFolder + QStringLiteral("images/"), baseFolder + QStringLiteral("Images/")}, this)),
      parseProbe_(new QTimer(this)) {
    setPage(page_);
    parseProbe_->setInterval(kParseProbeMs);
    connect(parseProbe_, &QTimer::timeout, this, &PageView::probeParsed);
    setContextMenuPolicy(Qt::NoContextMenu);
    // A file dropped on the view would replace the page.
    setAcceptDrops(false);
    connect(page_, &WebPage::commandReceived, this, &PageView::commandReceived);
    connect(page_, &QWebEnginePage::loadingChanged, this, &PageView::onLoadingChanged);
    // The engine commits some navigations (a blank page) without asking the page; a view that takes commands shows
    // nothing but its own page, so it goes back to it.
    // A few times per page text at most, so that a page that cannot be shown cannot keep the view reloading.
    connect(page_, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) {
        if (!pageUrl_.isEmpty() && !page_->acceptedCommands().isEmpty() &&
            url.adjusted(QUrl::RemoveFragment) != pageUrl_ && restores_ < kMaxPageRestores) {
            ++restores_;
            startLoad();
        }
    });
}

PageView::~PageView() {
    // Script results still on their way (the page is deleted with the view) must find the view gone.
    *alive_ = false;
    pending_.clear();
    PageSchemeHandler::forProfile(page_->profile())->removePage(pageUrl_);
}

void PageView::showPage(const QString& head, const QString& content) {
    head_ = head;
    content_ = content;
    whole_ = {};
    cuts_ = contentCuts(content_, kFirstPieceChars, kPieceChars);
    serve(pageText(head, cuts_.isEmpty() ? content_ : content_.first(cuts_.front())));
}

void PageView::showPage(const QString& head, const QString& firstPart, std::function<QString()> whole) {
    head_ = head;
    content_ = firstPart;
    whole_ = std::move(whole);
    cuts_.clear();
    serve(pageText(head, firstPart));
}

void PageView::serve(const QString& text) {
    PageSchemeHandler* handler = PageSchemeHandler::forProfile(page_->profile());
    handler->removePage(pageUrl_);
    pageUrl_ = handler->addPage(text);
    page_->setOwnPage(pageUrl_);
    restores_ = 0;
    startLoad();
}

void PageView::startLoad() {
    ++loadNumber_;
    loading_ = true;
    appending_ = false;
    piecesInFlight_ = 0;
    page_->load(pageUrl_);
    parseProbe_->start();
}

void PageView::onLoadingChanged(const QWebEngineLoadingInfo& info) {
    // Other loads (a cancelled command, a page the user followed) say nothing about the page text's readiness.
    if (!loading_ || info.url() != pageUrl_ || info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        return;
    }
    if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) {
        firstPieceParsed();
    } else if (!appending_) {
        finishLoad(false);
    }
}

// The engine reports the end of a load only when everything the page waits for has ended. A picture that never
// arrives, or a navigation refused while the page was parsed, would leave the view waiting for good: once the page
// text's document is parsed, the page is ready for the host.
void PageView::probeParsed() {
    if (!loading_ || appending_) {
        parseProbe_->stop();
        return;
    }
    const QString probe = QStringLiteral("location.href===") + jsStringLiteral(pageUrl_.toString(QUrl::FullyEncoded)) +
                          QStringLiteral("&&document.readyState!=='loading'");
    page_->runJavaScript(probe, QWebEngineScript::ApplicationWorld,
                         [view = QPointer<PageView>(this), load = loadNumber_](const QVariant& parsed) {
                             if (view && view->loading_ && view->loadNumber_ == load && parsed.toBool()) {
                                 view->firstPieceParsed();
                             }
                         });
}

void PageView::firstPieceParsed() {
    parseProbe_->stop();
    if (appending_) {
        return;
    }
    appending_ = true;
    if (!whole_) {
        appendPieces();
        return;
    }
    // The whole content is built outside the engine's callback: building it may report an error in a modal box.
    QMetaObject::invokeMethod(
        this,
        [this, load = loadNumber_] {
            if (appending_ && loadNumber_ == load && takeWholeContent()) {
                appendPieces();
            }
        },
        Qt::QueuedConnection);
}

// False when the whole content is loaded anew instead.
bool PageView::takeWholeContent() {
    const QString whole = std::exchange(whole_, {})();
    const qsizetype first = content_.size();
    if (whole.isNull() || whole == content_) {
        return true;
    }
    if (whole.size() > first && whole.startsWith(content_)) {
        QList<qsizetype> cuts = contentCuts(whole, first, kPieceChars);
        if (!cuts.isEmpty() && cuts.front() == first) {
            content_ = whole;
            cuts_ = std::move(cuts);
            return true;
        }
    }
    showPage(head_, whole);
    return false;
}

namespace {

// Markup as a JavaScript string literal: the few characters a literal cannot hold as they are are escaped, the rest
// (most of a chapter is CJK text) stays as it is.
void appendMarkupLiteral(QString& out, QStringView markup) {
    out.reserve(out.size() + markup.size() + markup.size() / 16 + 2);
    out += u'"';
    for (const QChar c : markup) {
        switch (c.unicode()) {
        case u'"':
            out += u"\\\"";
            break;
        case u'\\':
            out += u"\\\\";
            break;
        case u'\n':
            out += u"\\n";
            break;
        case u'\r':
            out += u"\\r";
            break;
        case 0x2028:
            out += u"\\u2028";
            break;
        case 0x2029:
            out += u"\\u2029";
            break;
        default:
            out += c;
        }
    }
    out += u'"';
}

// Appends markup at the end of the body of the page at `url`; false when the view shows another document.
QString appendPieceScript(const QUrl& url, QStringView markup) {
    QString script = QStringLiteral("(function(u,h){if(location.href.split('#')[0]!==u||!document.body){return false;}"
                                    "document.body.insertAdjacentHTML('beforeend',h);"
                                    "window.__hostPieces=(window.__hostPieces||0)+1;return true;})(") +
                     jsStringLiteral(url.toString(QUrl::FullyEncoded)) + u',';
    appendMarkupLiteral(script, markup);
    script += u')';
    return script;
}

} // namespace

// All pieces go at once: the page takes each as a task of its own, with clicks and painting in between. Sent one
// after another's answer, each would wait for a round trip, and the page for the next piece (three times as long).
// A command sent meanwhile is checked after the pieces (about 150 ms of work for a 1,000-question chapter).
void PageView::appendPieces() {
    piecesInFlight_ = int(cuts_.size());
    for (qsizetype n = 0; n < cuts_.size(); ++n) {
        const qsizetype from = cuts_.at(n);
        const qsizetype to = n + 1 < cuts_.size() ? cuts_.at(n + 1) : content_.size();
        page_->runJavaScript(appendPieceScript(pageUrl_, QStringView(content_).sliced(from, to - from)),
                             QWebEngineScript::ApplicationWorld,
                             [view = QPointer<PageView>(this), load = loadNumber_](const QVariant& appended) {
                                 if (view && view->appending_ && view->loadNumber_ == load) {
                                     view->pieceAppended(appended.toBool());
                                 }
                             });
    }
    if (cuts_.isEmpty()) {
        pieceAppended(true);
    }
}

void PageView::pieceAppended(bool ok) {
    if (!ok || --piecesInFlight_ <= 0) {
        appending_ = false;
        finishLoad(ok);
    }
}

void PageView::finishLoad(bool ok) {
    loading_ = false;
    parseProbe_->stop();
    std::vector<PendingScript> pending;
    pending.swap(pending_);
    for (PendingScript& p : pending) {
        send(p.script, std::move(p.done));
    }
    Q_EMIT pageLoaded(ok);
}

void PageView::runScript(const QString& script, ScriptCallback done) {
    if (loading_) {
        pending_.push_back({script, std::move(done)});
        return;
    }
    send(script, std::move(done));
}

void PageView::send(const QString& script, ScriptCallback done) {
    if (!done) {
        page_->runJavaScript(script);
        return;
    }
    page_->runJavaScript(script, [alive = alive_, view = QPointer<PageView>(this), done](const QVariant& result) {
        if (*alive && view) {
            done(result);
        }
    });
}

void LoadPageHtml(PageView* view, const QString& content) {
    if (view) {
        view->showPage(standardHead(view->baseFolder()), content);
    }
}

void LoadPageHtml(PageView* view, const QString& firstPart, std::function<QString()> whole) {
    if (view) {
        view->showPage(standardHead(view->baseFolder()), firstPart, std::move(whole));
    }
}

void LoadExamPageHtml(PageView* view, const QString& content) {
    if (view) {
        view->showPage(examHead(view->baseFolder()), content);
    }
}

void RunPageScript(PageView* view, const QString& script) {
    if (view) {
        view->runScript(script);
    }
}

void RunPageScript(PageView* view, const QString& script, PageView::ScriptCallback done) {
    if (view) {
        view->runScript(script, std::move(done));
    }
}

namespace {

// Runs a local event loop (without user input) until `finished` is called, the view goes away or the time is up.
template <typename Start> void waitFor(PageView* view, int timeoutMs, Start start) {
    QEventLoop loop;
    auto done = std::make_shared<bool>(false);
    QPointer<QEventLoop> guard(&loop);
    start([done, guard] {
        *done = true;
        if (guard) {
            guard->quit();
        }
    });
    if (*done) {
        return;
    }
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(view, &QObject::destroyed, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

QString readValueScript(const QString& id) {
    return QStringLiteral("(function(){var e=document.getElementById(") + jsStringLiteral(id) +
           QStringLiteral(");return e?e.getAttribute(\"value\"):null;})()");
}

} // namespace

QVariant EvaluatePageScript(PageView* view, const QString& script, int timeoutMs) {
    if (!view) {
        return {};
    }
    auto result = std::make_shared<QVariant>();
    waitFor(view, timeoutMs, [view, &script, result](auto finished) {
        view->runScript(script, [result, finished](const QVariant& value) {
            *result = value;
            finished();
        });
    });
    return *result;
}

void ReadPageValue(PageView* view, const QString& id, std::function<void(const QString&)> done) {
    RunPageScript(view, readValueScript(id), [done](const QVariant& value) {
        if (done) {
            done(value.toString());
        }
    });
}

void ReadJudgement(PageView* view, qint64 levelId, std::function<void(const PageJudgement&)> done) {
    RunPageScript(view, judgementScript(levelId), [done](const QVariant& value) {
        if (done) {
            done(judgementFromScript(value));
        }
    });
}

QString ReadPageValue(PageView* view, const QString& id, int timeoutMs) {
    return EvaluatePageScript(view, readValueScript(id), timeoutMs).toString();
}

void WritePageValue(PageView* view, const QString& id, const QString& text) {
    const QString value = jsStringLiteral(text);
    RunPageScript(view, QStringLiteral("(function(){var e=document.getElementById(") + jsStringLiteral(id) +
                            QStringLiteral(");if(e){e.setAttribute(\"value\",") + value +
                            QStringLiteral(");if(e.tagName==\"INPUT\"){e.value=") + value + QStringLiteral(";}}})()"));
}

bool WaitForPageReady(PageView* view, int timeoutMs) {
    if (!view) {
        return false;
    }
    if (view->isPageReady()) {
        return true;
    }
    QPointer<PageView> guard(view);
    waitFor(view, timeoutMs, [view](auto finished) {
        QObject::connect(
            view, &PageView::pageLoaded, view, [finished](bool) { finished(); }, Qt::SingleShotConnection);
    });
    return guard && guard->isPageReady();
}

} // namespace pages
