#pragma once

#include "collections/CollectionStore.h"
#include "feedback/FeedbackSender.h"
#include "feedback/FeedbackStore.h"

#include <QPointer>
#include <QWidget>
#include <array>

class QCheckBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace store {
class TDm_Sqlite;
}
namespace collections {
class QuestionDisplay;
}

namespace feedback {

// Where a report goes and the texts that describe it on the publisher's server: the subject title of the main
// window and the title of the chapter last opened.
struct SendContext {
    ServerAddress server;
    QString subjectTitle;
    QString chapterTitle;
};

// The error feedback form: the question read-only above, ten reasons to tick and a remark below. "确定" stores the
// report in the bank, then sends it while the form stays responsive, tells the outcome and closes. A new form for
// every report, modal, freed when it closes.
class TFrm_Feedback : public QWidget {
    Q_OBJECT
public:
    TFrm_Feedback(store::TDm_Sqlite& dm, collections::QuestionContext question, SendContext context);

    // The report as the form shows it now.
    Report report() const;
    bool isSending() const;

    void SpeedButton1Click();
    void SpeedButton2Click();

    QLabel* Image1;
    QFrame* Panel1;
    collections::QuestionDisplay* Wb_ErrorProblem;
    std::array<QCheckBox*, 10> reasonBoxes{}; // in the order of kReasons
    QPlainTextEdit* Memo1;
    QPushButton* SpeedButton1;
    QPushButton* SpeedButton2;
    QWidget* Busy; // a moving bar while the report is sent

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void showReport(const Report& report);
    void setSending(bool sending);
    void sendFinished(bool ok);

    store::TDm_Sqlite& dm_;
    collections::QuestionContext question_;
    SendContext context_;
    QPointer<FeedbackSender> RegCon; // made for the send; freed with the form
    bool shown_ = false;
};

// Opens a new feedback form for the question and returns when it has closed, or when the program quits (the form
// is then freed, a send still running included).
void openFeedbackForm(store::TDm_Sqlite& dm, const collections::QuestionContext& question, const SendContext& context);

} // namespace feedback
