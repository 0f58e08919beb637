#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <memory>
#include <vector>

namespace feedback {

// Where the publisher's feedback server listens (common::Config's feedbackHost and feedbackPort) and how long the
// client waits for it.
struct ServerAddress {
    QString host;
    int port = 1433;
    int loginTimeoutSeconds = 10;
    int queryTimeoutSeconds = 10;
};

// One error report as the publisher's TBL_ERROR_FEEDBACK holds it.
struct RemoteReport {
    QString lei;                   // always "医药高级"
    QString xueke;                 // the subject title
    QString firstRow1;             // CurrentChapterTitle
    std::array<int, 10> reasons{}; // 1 ticked, 0 not; in the order of reasonColumns()
    QString feedbackContent;
    QString levelId;
    QString levelType;
};

// The reason columns of TBL_ERROR_FEEDBACK in the order of RemoteReport::reasons.
const std::array<const char*, 10>& reasonColumns();

// Sends reports to the feedback server. The whole send (connecting, the count, the update or insert) runs on a thread
// of its own; the owner's thread never waits for the network.
class FeedbackSender : public QObject {
    Q_OBJECT
public:
    explicit FeedbackSender(ServerAddress address, QObject* parent = nullptr);
    // Returns at once, also mid-send: a running send carries on alone and its outcome is dropped.
    ~FeedbackSender() override;

    // Starts a send and returns at once; finished() follows.
    void send(const RemoteReport& report);
    bool isBusy() const { return !running_.empty(); }

Q_SIGNALS:
    // ok: the report is on the server. detail: the server's or driver's error text when not. Delivered to the
    // sender's thread.
    void finished(bool ok, const QString& detail);

private:
    struct Job;
    void complete(const std::shared_ptr<Job>& job, bool ok, const QString& detail);

    ServerAddress address_;
    std::vector<std::shared_ptr<Job>> running_;
};

} // namespace feedback
