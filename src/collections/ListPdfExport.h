#pragma once

#include "store/QuestionTypes.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QFileDialog;
class QProgressDialog;
class QWidget;

namespace store {
class TDm_Sqlite;
}
namespace pages {
class PdfPrinter;
}

namespace collections {

// "导出PDF" of the collections view: proposes a file for the list shown, prints the list into it with a busy bar
// (the window stays usable; the print can be cancelled) and says how it went. An empty list says so and writes
// nothing.
class ListPdfExport : public QObject {
    Q_OBJECT

public:
    ListPdfExport(store::TDm_Sqlite& dm, const QString& appPath, QWidget* window);
    ~ListPdfExport() override;

    // Exports list `list`; returns at once, the print goes on in the background. Ignored while one is running.
    void start(store::FunctionType list);
    bool isRunning() const;

    // A file name that ends in ".pdf" (any case); appended when missing.
    static QString withPdfSuffix(const QString& path);

Q_SIGNALS:
    // The export has ended and its notice has been shown (not emitted when the user leaves the file dialog).
    void done(bool ok);

private:
    QString askFile(const QString& listName);
    void onPrinted(bool ok, const QString& error);
    void cancel();
    void report(bool ok, const QString& text);

    store::TDm_Sqlite& dm_;
    QString appPath_;
    QPointer<QWidget> window_;
    std::unique_ptr<pages::PdfPrinter> printer_;
    QPointer<QProgressDialog> progress_;
    QString target_;
    int questions_ = 0;
    QElapsedTimer clock_;
};

} // namespace collections
