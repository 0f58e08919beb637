#pragma once

#include <QDate>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace update {

// The release date of a release INI file (section "File1", key "Date"); `today` as "yyyy-MM-dd" when the file,
// the section or the key is missing.
QString ReadReleaseDate(const QString& iniPath, const QDate& today);

// Whether the published release is newer than the installed one. Dates compare as dates, with or without leading
// zeros ("2015-6-1"); anything else compares as text, character by character.
bool UpdateNeeded(const QString& published, const QString& installed);

// True when the system reports a working network connection; no request is sent.
bool IsOnline();

// The update check of the main window: once at start-up (download and compare, silent on any failure) and on
// demand (compare with the last download). Downloads run in the background, so the window never waits for a server.
class UpdateCheck : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultTimeoutMs = 10'000;

    // window: owner of the notices.
    explicit UpdateCheck(QWidget* window);

    void setTimeoutMs(int ms) { timeoutMs_ = ms; }
    void setOnlineProbe(std::function<bool()> probe) { isOnline_ = std::move(probe); }
    void setToday(std::function<QDate()> today) { today_ = std::move(today); }

    // GETs `address` and, on a successful response, replaces `path` by the whole body; `done` hears the result.
    // A failed GET (no answer within the time-out, an HTTP error, a file that cannot be written) leaves `path` as
    // it was.
    void DownloadFile(const QString& address, const QString& path, std::function<void(bool)> done);

    // Downloads the published release file to tmp.ini and, if it is newer, says so and starts the updater.
    void StartupCheck();
    // Compares the last download with the installed release, with notices.
    void OnDemandCheck();
    // Starts AppPath's updater without waiting for it; a failure is written to the log.
    bool StartUpdater();

    bool updateNeededNow() const;

Q_SIGNALS:
    // The start-up check is over, whatever its result.
    void startupCheckFinished();

private:
    QPointer<QWidget> window_;
    QNetworkAccessManager network_;
    int timeoutMs_ = kDefaultTimeoutMs;
    std::function<bool()> isOnline_ = IsOnline;
    std::function<QDate()> today_ = [] { return QDate::currentDate(); };
};

} // namespace update
