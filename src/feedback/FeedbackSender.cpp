#include "feedback/FeedbackSender.h"

#include "feedback/RemoteStore.h"

#include <QMetaObject>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace feedback {

// What a send's thread and its sender share. The thread holds it to the end, so the sender may go first.
struct FeedbackSender::Job {
    std::mutex mutex;
    std::condition_variable ended;
    FeedbackSender* owner = nullptr; // cleared when the sender goes; the outcome is then dropped
    bool done = false;
};

FeedbackSender::FeedbackSender(ServerAddress address, QObject* parent)
    : QObject(parent), address_(std::move(address)) {}

FeedbackSender::~FeedbackSender() {
    for (const auto& job : running_) {
        std::lock_guard lock(job->mutex);
        job->owner = nullptr;
    }
    // A send about to end gets a moment to close its connection while the program is still whole; one waiting on
    // the network is left to its time-outs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    for (const auto& job : running_) {
        std::unique_lock lock(job->mutex);
        job->ended.wait_until(lock, deadline, [&] { return job->done; });
    }
}

void FeedbackSender::send(const RemoteReport& report) {
    auto job = std::make_shared<Job>();
    job->owner = this;
    running_.push_back(job);
    try {
        std::thread([job, address = address_, report] {
            const RemoteStore::Result result = RemoteStore(address).store(report);
            std::lock_guard lock(job->mutex);
            job->done = true;
            if (FeedbackSender* owner = job->owner) {
                // Posted under the lock, so the owner cannot be destroyed before the event is queued; a queued event
                // dies with its receiver.
                QMetaObject::invokeMethod(
                    owner, [owner, job, result] { owner->complete(job, result.ok, result.detail); },
                    Qt::QueuedConnection);
            }
            job->ended.notify_all();
        }).detach();
    } catch (const std::system_error& error) {
        job->done = true;
        const QString detail = QString::fromLocal8Bit(error.what());
        QMetaObject::invokeMethod(
            this, [this, job, detail] { complete(job, false, detail); }, Qt::QueuedConnection);
    }
}

void FeedbackSender::complete(const std::shared_ptr<Job>& job, bool ok, const QString& detail) {
    std::erase(running_, job);
    Q_EMIT finished(ok, detail);
}

} // namespace feedback
