#include "pages/PageView.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>

#include <optional>

namespace pages {

WebPage::WebPage(QObject* parent) : QWebEnginePage(parent) {}

bool WebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    switch (navigationAction(url, accepted_, ownPage_)) {
    case NavigationAction::Load:
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    case NavigationAction::Drop:
        return false;
    case NavigationAction::Dispatch:
        QMetaObject::invokeMethod(
            this, [this, command = parsePageCommand(url)] { Q_EMIT commandReceived(command); }, Qt::QueuedConnection);
        return false;
    }
    return false;
}

PageView::PageView(const QString& baseFolder, QWidget* parent)
    : QWebEngineView(parent), baseFolder_(baseFolder), page_(new WebPage(this)) {
    setPage(page_);
    setContextMenuPolicy(Qt::NoContextMenu);
    // A file dropped on the view would replace the page.
    setAcceptDrops(false);
    connect(page_, &WebPage::commandReceived, this, &PageView::commandReceived);
    connect(page_, &QWebEnginePage::loadingChanged, this, &PageView::onLoadingChanged);
}

PageView::~PageView() {
    // Script results still on their way (the page is deleted with the view) must find the view gone.
    *alive_ = false;
    pending_.clear();
    PageSchemeHandler::forProfile(page_->profile())->removePage(pageUrl_);
}

void PageView::setPageText(const QString& html) {
    PageSchemeHandler* handler = PageSchemeHandler::forProfile(page_->profile());
    handler->removePage(pageUrl_);
    pageUrl_ = handler->addPage(html);
    page_->setOwnPage(pageUrl_);
    loading_ = true;
    page_->load(pageUrl_);
}

void PageView::onLoadingChanged(const QWebEngineLoadingInfo& info) {
    // Other loads (a cancelled command, a page the user followed) say nothing about the page text's readiness.
    if (!loading_ || info.url() != pageUrl_ || info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        return;
    }
    loading_ = false;
    std::vector<PendingScript> pending;
    pending.swap(pending_);
    for (PendingScript& p : pending) {
        send(p.script, std::move(p.done));
    }
    Q_EMIT pageLoaded(info.status() == QWebEngineLoadingInfo::LoadSucceededStatus);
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
        view->setPageText(pageText(standardHead(view->baseFolder()), content));
    }
}

void LoadExamPageHtml(PageView* view, const QString& content) {
    if (view) {
        view->setPageText(pageText(examHead(view->baseFolder()), content));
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
