/*
 * Runs one PDF export of a list. start() builds the document synchronously under a wait cursor,
 * asks for a file, hands the markup to a PdfPrinter and returns. The printer's finished signal
 * reaches onPrinted(), or the progress dialog's cancel reaches cancel(); either one drops the
 * dialog and the printer. report() shows the notice and then emits done. isRunning() rests on a
 * printer existing and being busy, so a start() while a print runs is ignored.
 */
#include "collections/ListPdfExport.h"

#include "collections/ListPrint.h"
#include "common/Log.h"
#include "common/uMessageBox.h"
#include "pages/PdfPrinter.h"
#include "store/unt_DmQx.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTimer>

namespace collections {

namespace {

// Short exports end before the busy bar would only flash.
constexpr int kProgressDelayMs = 300;

} // namespace

ListPdfExport::ListPdfExport(store::TDm_Sqlite& dm, const QString& appPath, QWidget* window)
    : QObject(window), dm_(dm), appPath_(appPath), window_(window) {}

ListPdfExport::~ListPdfExport() {
    delete progress_;
}

bool ListPdfExport::isRunning() const {
    // This is false before any export, after cancel() and after onPrinted(), because each of them
    // leaves printer_ empty.
    return printer_ && printer_->isBusy();
}

QString ListPdfExport::withPdfSuffix(const QString& path) {
    // "a.PDF" stays as it is, "a" becomes "a.pdf", and "a.pdf.txt" becomes "a.pdf.txt.pdf".
    return path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? path : path + QStringLiteral(".pdf");
}

QString ListPdfExport::askFile(const QString& listName) {
    QFileDialog dialog(window_, QStringLiteral("导出PDF"));
    dialog.setObjectName(QStringLiteral("PdfSaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The program's own dialog, as the backup's; it asks before replacing a file.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    dialog.setNameFilter(QStringLiteral("PDF 文件 (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    // The user's documents, else the home folder: never the program's own folder.
    for (const auto place : {QStandardPaths::DocumentsLocation, QStandardPaths::HomeLocation}) {
        const QString folder = QStandardPaths::writableLocation(place);
        if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
            dialog.setDirectory(folder);
            break;
        }
    }
    // The proposed name is the list's name, then today's date as yyyyMMdd digits, then ".pdf".
    dialog.selectFile(listName + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".pdf"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    // The default suffix is not added to a name that already has another suffix, such as
    // "list.txt"; this call turns it into "list.txt.pdf".
    return withPdfSuffix(dialog.selectedFiles().constFirst());
}

void ListPdfExport::start(store::FunctionType list) {
    if (isRunning()) {
        return;
    }
    ListPrint::Document doc;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        doc = ListPrint(dm_).build(list, appPath_, QDateTime::currentDateTime());
        QApplication::restoreOverrideCursor();
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        common::WriteLog(QStringLiteral("导出PDF失败：") + QString::fromUtf8(e.what()));
        report(false, QStringLiteral("导出PDF失败：读取试题出错。"));
        return;
    }
    if (doc.questions == 0) {
        report(false, QStringLiteral("当前列表中没有可导出的试题！"));
        return;
    }
    // Leaving the file dialog ends the export quietly, with no notice and no done signal.
    target_ = askFile(ListPrint::listName(list));
    if (target_.isEmpty()) {
        return;
    }
    questions_ = doc.questions;
    clock_.start();

    // A range of 0 to 0 shows a busy bar without a percentage.
    progress_ = new QProgressDialog(QStringLiteral("正在导出 %1 道题，请稍候…").arg(doc.questions),
                                    QStringLiteral("取消"), 0, 0, window_);
    progress_->setObjectName(QStringLiteral("PdfProgress"));
    progress_->setWindowTitle(QStringLiteral("导出PDF"));
    progress_->setWindowModality(Qt::WindowModal);
    progress_->setAutoClose(false);
    progress_->setAutoReset(false);
    progress_->setMinimumDuration(0);
    // The dialog starts hidden. The single shot below shows it only if the print is still running
    // after kProgressDelayMs.
    progress_->hide();
    connect(progress_, &QProgressDialog::canceled, this, &ListPdfExport::cancel);
    // The timer is owned by the dialog, so it cannot fire after the dialog is deleted. The
    // QPointer copy and isRunning() recheck the dialog and the print when it does fire.
    QTimer::singleShot(kProgressDelayMs, progress_, [dialog = progress_, this] {
        if (dialog && isRunning()) {
            dialog->show();
        }
    });

    // Each export gets a fresh printer. The connection is made before print(), so even a finished
    // signal emitted during print() reaches onPrinted().
    printer_ = std::make_unique<pages::PdfPrinter>(appPath_);
    connect(printer_.get(), &pages::PdfPrinter::finished, this, &ListPdfExport::onPrinted);
    printer_->print(doc.html, target_);
}

void ListPdfExport::cancel() {
    // The unfinished file goes with the printer.
    printer_.reset();
    // Later: this runs in the dialog's own signal.
    progress_->deleteLater();
    common::WriteLog(QStringLiteral("导出PDF已取消：") + target_);
}

void ListPdfExport::onPrinted(bool ok, const QString& error) {
    delete progress_;
    // Freed later: this runs in the printer's own signal.
    if (printer_) {
        printer_.release()->deleteLater();
    }
    const QString path = QDir::toNativeSeparators(target_);
    if (ok) {
        // The time covers only the print: the clock started after the file was chosen, not during
        // the build.
        common::WriteLog(QStringLiteral("导出PDF：%1 道题，%2 ms，%3").arg(questions_).arg(clock_.elapsed()).arg(path));
        report(true, QStringLiteral("已导出 %1 道题到：\n%2").arg(questions_).arg(path));
    } else {
        common::WriteLog(QStringLiteral("导出PDF失败：") + error + QStringLiteral(" ") + path);
        report(false, QStringLiteral("导出PDF失败：") + error);
    }
}

void ListPdfExport::report(bool ok, const QString& text) {
    common::InfoDlg(text);
    Q_EMIT done(ok);
}

} // namespace collections
