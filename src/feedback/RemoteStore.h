#pragma once

#include "feedback/FeedbackSender.h"

namespace feedback {

// One report stored on the feedback server, synchronously: connect, count the reports for the question and type,
// then update the one there is or insert a new one. Blocks the calling thread up to the time-outs; FeedbackSender
// runs it on a thread of its own.
class RemoteStore {
public:
    struct Result {
        bool ok = false;
        QString detail;
    };

    explicit RemoteStore(ServerAddress address) : address_(std::move(address)) {}
    Result store(const RemoteReport& report) const;

    // The ODBC connection string for the address (the password included).
    static QString connectionString(const ServerAddress& address);

private:
    ServerAddress address_;
};

} // namespace feedback
