#include "pages/PageScheme.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace pages {

QByteArray PageSchemeHandler::schemeName() {
    return QByteArrayLiteral("hostpage");
}

void registerPageScheme() {
    if (QWebEngineUrlScheme::schemeByName(PageSchemeHandler::schemeName()).name() == PageSchemeHandler::schemeName()) {
        return;
    }
    QWebEngineUrlScheme scheme(PageSchemeHandler::schemeName());
    // Addresses with a host (hostpage://pages/<n>) give every page the same origin. Without one each page had an
    // opaque origin of its own, a site of its own, and so a new renderer process for every load (about 40 ms each).
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Local like file: so that the base address file:///<program folder>/ and its pictures are reachable.
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
    // Web views in widgets share their GL context with the application's; must be set before QApplication.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

PageSchemeHandler::PageSchemeHandler(QObject* parent) : QWebEngineUrlSchemeHandler(parent) {}

PageSchemeHandler* PageSchemeHandler::forProfile(QWebEngineProfile* profile) {
    auto* handler = profile->findChild<PageSchemeHandler*>(QString(), Qt::FindDirectChildrenOnly);
    if (!handler) {
        handler = new PageSchemeHandler(profile);
        profile->installUrlSchemeHandler(schemeName(), handler);
    }
    return handler;
}

QUrl PageSchemeHandler::addPage(const QString& html) {
    const QString path = QLatin1Char('/') + QString::number(++lastId_);
    pages_.insert(path, html.toUtf8());
    QUrl url;
    url.setScheme(QString::fromLatin1(schemeName()));
    url.setHost(QStringLiteral("pages"));
    url.setPath(path);
    return url;
}

void PageSchemeHandler::removePage(const QUrl& url) {
    pages_.remove(url.path());
}

void PageSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    const auto it = pages_.constFind(job->requestUrl().path());
    if (it == pages_.cend()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // The page declares gb2312 in its meta element, but the text is handed over as UTF-8 so that characters
    // outside GBK survive; the charset of the reply wins over the meta element.
    // The engine reads the device on its own thread until the job is gone; the job's end frees it.
    auto* buffer = new QBuffer;
    buffer->setData(it.value());
    buffer->open(QIODevice::ReadOnly);
    connect(job, &QObject::destroyed, buffer, &QObject::deleteLater);
    job->reply(QByteArrayLiteral("text/html;charset=utf-8"), buffer);
}

} // namespace pages
