/*
 * Counts the bank's questions on an async thread with its own Connection; start and the destructor
 * wait for any running count before replacing or dropping the future.
 */
#include "store/BackgroundTotal.h"

#include "store/Connection.h"
#include "store/QuestionTypes.h"

namespace store {

BackgroundTotal::~BackgroundTotal() {
    if (result_.valid()) {
        result_.wait();
    }
}

void BackgroundTotal::start(const QString& path, const QByteArray& key) {
    if (result_.valid()) {
        result_.wait();
    }
    result_ = std::async(std::launch::async, [path, key] {
        Connection db;
        db.open(path, key);
        return bankQuestionTotal(db);
    });
}

qint64 BackgroundTotal::take() {
    return result_.get();
}

} // namespace store
