#pragma once

#include <QByteArray>
#include <QHash>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

class QWebEngineProfile;

namespace pages {

// Call first in main() (and in every test's main), before the QApplication exists: registers the scheme that
// serves pages from memory and sets what the web engine needs before start-up. Calling it again does nothing.
void registerPageScheme();

// Serves page texts from memory. setHtml refuses more than 2 MB, and a chapter page can be larger; a page address
// of this scheme has no size limit, is never a command and lets the page's pictures load from the program folder.
class PageSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT

public:
    static QByteArray schemeName();
    // The handler of this profile, installed on first use and owned by the profile.
    static PageSchemeHandler* forProfile(QWebEngineProfile* profile);

    // Keeps the text until removePage and returns the address that serves it.
    QUrl addPage(const QString& html);
    void removePage(const QUrl& url);

    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    explicit PageSchemeHandler(QObject* parent);

    QHash<QString, QByteArray> pages_; // path -> UTF-8 text
    quint64 lastId_ = 0;
};

} // namespace pages
