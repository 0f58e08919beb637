#include "pages/PdfPrinter.h"

#include "pages/PageScheme.h"
#include "pages/PageView.h"

#include <QDir>
#include <QFileInfo>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QSaveFile>
#include <QTimer>
#include <QWebEngineSettings>

namespace pages {

PdfPrinter::PdfPrinter(const QString& appPath, QObject* parent)
    : QObject(parent), appPath_(appPath), loadLimit_(new QTimer(this)) {
    loadLimit_->setSingleShot(true);
    loadLimit_->setInterval(kLoadLimitMs);
    connect(loadLimit_, &QTimer::timeout, this, [this] { finish(QStringLiteral("页面载入超时。")); });
}

PdfPrinter::~PdfPrinter() {
    if (page_) {
        PageSchemeHandler::forProfile(page_->profile())->removePage(QUrl(pageUrlPath_));
    }
    // An unfinished save file is discarded with it.
}

void PdfPrinter::print(const QString& html, const QString& filePath) {
    if (busy_) {
        return;
    }
    busy_ = true;
    // The folder is tried before the long part: the user hears at once that it cannot be written.
    if (QFileInfo(filePath).isDir()) {
        finish(QStringLiteral("“%1”是一个文件夹。").arg(QDir::toNativeSeparators(filePath)));
        return;
    }
    file_ = std::make_unique<QSaveFile>(filePath);
    if (!file_->open(QIODevice::WriteOnly)) {
        const QString folder = QDir::toNativeSeparators(QFileInfo(filePath).absolutePath());
        finish(QStringLiteral("无法在文件夹“%1”中写入文件。").arg(folder));
        return;
    }
    page_ = new WebPage({appPath_ + QStringLiteral("images/"), appPath_ + QStringLiteral("Images/")}, this);
    // The page is printed, never used: bank text in it cannot run even if some markup slipped through cleaning.
    page_->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    page_->settings()->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    PageSchemeHandler* handler = PageSchemeHandler::forProfile(page_->profile());
    const QUrl url = handler->addPage(html);
    pageUrlPath_ = url.toString();
    page_->setOwnPage(url);
    connect(page_, &QWebEnginePage::loadFinished, this, &PdfPrinter::onLoaded);
    loadLimit_->start();
    page_->load(url);
}

void PdfPrinter::onLoaded(bool ok) {
    if (!busy_ || !loadLimit_->isActive()) {
        return;
    }
    loadLimit_->stop();
    if (!ok) {
        finish(QStringLiteral("页面未能载入。"));
        return;
    }
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(16, 15, 16, 15),
                             QPageLayout::Millimeter);
    page_->printToPdf(
        [printer = QPointer<PdfPrinter>(this)](const QByteArray& pdf) {
            if (printer) {
                printer->onPdf(pdf);
            }
        },
        layout);
}

void PdfPrinter::onPdf(const QByteArray& pdf) {
    if (!busy_) {
        return;
    }
    if (pdf.isEmpty()) {
        finish(QStringLiteral("打印PDF失败。"));
        return;
    }
    if (file_->write(pdf) != pdf.size() || !file_->commit()) {
        finish(QStringLiteral("写入文件失败：") + file_->errorString());
        return;
    }
    finish(QString());
}

void PdfPrinter::finish(const QString& error) {
    if (!busy_) {
        return;
    }
    busy_ = false;
    loadLimit_->stop();
    file_.reset();
    if (page_) {
        PageSchemeHandler::forProfile(page_->profile())->removePage(QUrl(pageUrlPath_));
        // Later: this may run inside the page's own callback.
        page_->deleteLater();
        page_ = nullptr;
    }
    // Queued: this may run inside the engine's callback, and the receiver may open a modal box.
    QMetaObject::invokeMethod(
        this, [this, error] { Q_EMIT finished(error.isEmpty(), error); }, Qt::QueuedConnection);
}

} // namespace pages
