/*
 * Checks for a newer release by comparing the Date entry of a downloaded release INI (tmp.ini)
 * with that of the installed one (predate.ini), both in the program folder. StartupCheck downloads
 * tmp.ini in the background through DownloadFile, then compares the dates in the completion
 * callback and may start the updater. OnDemandCheck first probes whether the network is reachable,
 * then compares whatever tmp.ini the last download left. The dates are read with a small line
 * reader and compared as dates when both parse, otherwise as text. The probe and the day are
 * std::function members, so they can be replaced.
 */
#include "update/UpdateCheck.h"

#include "common/Log.h"
#include "common/Program.h"
#include "common/uMessageBox.h"

#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>

namespace update {

using common::program;

namespace {

#ifdef Q_OS_WIN
const QString kUpdater = QStringLiteral("app_upd.exe");
#else
const QString kUpdater = QStringLiteral("app_upd");
#endif

QString downloadedIni() {
    return program().AppPath + QStringLiteral("tmp.ini");
}

QString installedIni() {
    return program().AppPath + QStringLiteral("predate.ini");
}

// Accepts yyyy-M-d with optional spaces around it; an impossible day such as 2015-2-30 gives an
// invalid QDate, the same as text that does not match.
QDate asDate(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{4})-(\\d{1,2})-(\\d{1,2})\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    return m.hasMatch() ? QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()) : QDate();
}

} // namespace

QString ReadReleaseDate(const QString& iniPath, const QDate& today) {
    const QString fallback = today.toString(QStringLiteral("yyyy-MM-dd"));
    QFile file(iniPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return fallback;
    }
    // A plain reader rather than a settings cache: tmp.ini is rewritten while the program runs.
    bool inSection = false;
    while (!file.atEnd()) {
        // Each line is decoded in the local 8-bit encoding and trimmed, so padding and CRLF
        // endings make no difference.
        const QString line = QString::fromLocal8Bit(file.readLine()).trimmed();
        // A header turns inSection on only for [File1] (any letter case, inner spaces ignored).
        // Any other header turns it off, so a Date key under another section is skipped.
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            inSection =
                line.mid(1, line.size() - 2).trimmed().compare(QLatin1String("File1"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // equals > 0 skips lines with no key name, such as "=x"; the first Date under File1 wins.
        if (inSection && equals > 0 &&
            line.left(equals).trimmed().compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0) {
            // The value is returned as written: an empty value gives an empty string, not the
            // fallback.
            return line.mid(equals + 1).trimmed();
        }
    }
    return fallback;
}

bool UpdateNeeded(const QString& published, const QString& installed) {
    const QDate p = asDate(published);
    const QDate i = asDate(installed);
    // Both strings must parse: "2015-10-1" against "2015-9-30" gives true as dates, whereas as
    // text '1' < '9' would give false.
    if (p.isValid() && i.isValid()) {
        return p > i;
    }
    // The text comparison goes code unit by code unit, so equal strings give false.
    return QString::compare(published, installed, Qt::CaseSensitive) > 0;
}

bool IsOnline() {
    // The system backend decides only when it supports reachability and gives a definite answer;
    // Unknown falls through to the interface scan.
    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        if (QNetworkInformation* info = QNetworkInformation::instance()) {
            const auto reach = info->reachability();
            if (reach != QNetworkInformation::Reachability::Unknown) {
                return reach == QNetworkInformation::Reachability::Online;
            }
        }
    }
    // Without a system service to ask: any running interface besides loopback.
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& i : interfaces) {
        const auto flags = i.flags();
        if (flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning) &&
            !flags.testFlag(QNetworkInterface::IsLoopBack) && !i.addressEntries().isEmpty()) {
            return true;
        }
    }
    return false;
}

UpdateCheck::UpdateCheck(QWidget* window) : QObject(window), window_(window) {
    setObjectName(QStringLiteral("IdHTTP1"));
    // Requests go straight to the server, whatever the system's proxy settings are.
    network_.setProxy(QNetworkProxy::NoProxy);
}

void UpdateCheck::DownloadFile(const QString& address, const QString& path, std::function<void(bool)> done) {
    const QUrl url(address, QUrl::StrictMode);
    // A malformed address fails through a queued call, so done runs after DownloadFile has
    // returned, just as it does for a real request.
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
        QMetaObject::invokeMethod(
            this, [done] { done(false); }, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(url);
    // The transfer timeout aborts the request when no data arrives for timeoutMs_; this ends in an
    // error and done(false).
    request.setTransferTimeout(timeoutMs_);
    QNetworkReply* reply = network_.get(request);
    connect(reply, &QNetworkReply::finished, this, [reply, path, done] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A network error or a status outside 200..299 counts as failure and leaves path
        // untouched; the status is 0 when no HTTP status arrived.
        if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
            done(false);
            return;
        }
        QSaveFile file(path);
        // QSaveFile writes to a temporary file and replaces path only on commit, so a failed write
        // keeps the old file.
        const bool written = file.open(QIODevice::WriteOnly) && file.write(reply->readAll()) >= 0 && file.commit();
        done(written);
    });
}

bool UpdateCheck::updateNeededNow() const {
    const QDate today = today_();
    return UpdateNeeded(ReadReleaseDate(downloadedIni(), today), ReadReleaseDate(installedIni(), today));
}

void UpdateCheck::StartupCheck() {
    DownloadFile(program().UpdateIniUrl, downloadedIni(), [this](bool downloaded) {
        // Exceptions from the comparison or the notice are swallowed, so startupCheckFinished
        // still fires.
        try {
            if (downloaded && updateNeededNow()) {
                QMessageBox box(QMessageBox::Information, QStringLiteral("信息"), QStringLiteral("软件需要更新"),
                                QMessageBox::Ok, window_);
                box.exec();
                StartUpdater();
            }
        } catch (...) {
            // The start-up check says nothing of its failures.
        }
        Q_EMIT startupCheckFinished();
    });
}

void UpdateCheck::OnDemandCheck() {
    if (!isOnline_()) {
        common::InfoDlg(QStringLiteral("请检查网络连接"));
        return;
    }
    // Without a downloaded tmp.ini there is nothing to compare, and the check reports the program
    // as up to date.
    if (!QFileInfo::exists(downloadedIni())) {
        common::InfoDlg(QStringLiteral("已经是最新版本"));
        return;
    }
    if (updateNeededNow()) {
        common::InfoDlg(QStringLiteral("软件需要更新"));
        StartUpdater();
    } else {
        common::InfoDlg(QStringLiteral("已经是最新版本"));
    }
}

bool UpdateCheck::StartUpdater() {
    const QString updater = program().AppPath + kUpdater;
    // A missing updater file or a failed launch is logged and gives false; neither check here
    // looks at the result.
    if (!QFileInfo(updater).isFile() || !QProcess::startDetached(updater, {})) {
        common::WriteLog(QStringLiteral("升级程序无法启动：") + updater);
        return false;
    }
    return true;
}

} // namespace update
