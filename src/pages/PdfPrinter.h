#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QSaveFile;
class QTimer;

namespace pages {

class WebPage;

// Prints a page text to a PDF file through the web engine's own printing, off screen, without a window. The page
// runs no script, takes no command and reads nothing but its text and the program's pictures. The file is written
// beside its final place and moved there only when the whole PDF is in; a failure (an unwritable folder, a page that
// does not load, printing that fails) leaves no file and keeps a file of that name as it was.
class PdfPrinter : public QObject {
    Q_OBJECT

public:
    // `appPath`: the program folder (trailing '/'); its picture folders are the only local files the page may read.
    explicit PdfPrinter(const QString& appPath, QObject* parent = nullptr);
    ~PdfPrinter() override;

    // Starts printing `html` to `filePath` (A4, portrait). finished() follows exactly once, queued, also when the
    // file cannot be written at all. One print at a time; destroying the printer abandons the print and its file.
    void print(const QString& html, const QString& filePath);
    bool isBusy() const { return busy_; }

    // How long the page may take to load before the print fails.
    static constexpr int kLoadLimitMs = 120000;

Q_SIGNALS:
    // `error` is empty on success, else a sentence for the user.
    void finished(bool ok, const QString& error);

private:
    void onLoaded(bool ok);
    void onPdf(const QByteArray& pdf);
    void finish(const QString& error);

    QString appPath_;
    std::unique_ptr<QSaveFile> file_;
    WebPage* page_ = nullptr;
    QTimer* loadLimit_;
    QString pageUrlPath_;
    bool busy_ = false;
};

} // namespace pages
