#pragma once

#include <QByteArray>
#include <QString>
#include <future>

namespace store {

// The bank's question total (bankQuestionTotal) counted on a thread of its own over a connection of its own: the
// count reads every question row, which on a large bank takes longer than start-up should wait, so it runs while
// the splash shows. It only reads; the file stays free for the main connection's reads meanwhile.
class BackgroundTotal {
public:
    BackgroundTotal() = default;
    BackgroundTotal(const BackgroundTotal&) = delete;
    BackgroundTotal& operator=(const BackgroundTotal&) = delete;
    // Waits for a count still running: its connection must be closed before the file may be replaced.
    ~BackgroundTotal();

    // Starts counting the questions of the bank file; a count already running is waited for and dropped.
    void start(const QString& path, const QByteArray& key);
    bool started() const { return result_.valid(); }
    // The count, waiting for it if it is not done; rethrows the counting thread's DbError. Counts once per start.
    qint64 take();

private:
    std::future<qint64> result_;
};

} // namespace store
