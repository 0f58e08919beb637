#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QtTest>
#include <functional>
#include <source_location>

namespace testsupport {

// Answers the next modal window that opens while this object lives: calls `answer` with it once it is the active
// modal widget, so the real dialog code runs and the test acts as the user would. Made before the action that opens
// the box; at the end of its scope it disarms itself (a later box in another test is never answered by it) and
// fails the test when no box came.
//
//     testsupport::ModalAnswer answer([](QWidget* box) { box->close(); });
//     window->actionThatAsks();
class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(QWidget*)> answer,
                         std::source_location where = std::source_location::current())
        : answer_(std::move(answer)), where_(where) {
        QObject::connect(&poll_, &QTimer::timeout, [this] { answerIfShown(); });
        poll_.start(20);
    }
    ModalAnswer(const ModalAnswer&) = delete;
    ModalAnswer& operator=(const ModalAnswer&) = delete;

    ~ModalAnswer() {
        poll_.stop();
        if (!answered_ && !QTest::currentTestFailed()) {
            QTest::qFail("no modal box came to be answered", where_.file_name(), static_cast<int>(where_.line()));
        }
    }

    bool answered() const { return answered_; }

private:
    void answerIfShown() {
        QWidget* modal = QApplication::activeModalWidget();
        if (answered_ || !modal || !modal->isVisible()) {
            return;
        }
        poll_.stop();
        answered_ = true;
        answer_(modal);
    }

    std::function<void(QWidget*)> answer_;
    std::source_location where_;
    QTimer poll_;
    bool answered_ = false;
};

} // namespace testsupport
