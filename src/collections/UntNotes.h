#pragma once

#include "collections/CollectionStore.h"

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace store {
class TDm_Sqlite;
}

namespace collections {

class QuestionDisplay;

// The notes editor: the question read-only above, the user's note below. "确定" stores the note and keeps the
// editor open; closing asks first when text was typed since the last save. A new editor for every opening, modal,
// freed when it closes.
class TFrm_Notes : public QWidget {
    Q_OBJECT
public:
    TFrm_Notes(store::TDm_Sqlite& dm, QuestionContext question);

    const QuestionContext& question() const { return question_; }
    // The memo differs from the note as last saved (or read).
    bool hasUnsavedText() const;
    // What "确定" stores: the memo's text, or the stored note itself while the memo still shows it unchanged (a
    // memo turns some characters, such as a lone carriage return, into its own line breaks).
    QString noteText() const;

    void SpeedButton1Click();
    void SpeedButton2Click();

    QuestionDisplay* WebBrowser1;
    QPlainTextEdit* Memo1;
    QPushButton* SpeedButton1;
    QPushButton* SpeedButton2;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormShow();

    store::TDm_Sqlite& dm_;
    QuestionContext question_;
    QString storedText_; // the note as the store holds it
    QString savedText_;  // the same as the memo shows it
    bool shown_ = false;
};

// Opens a new notes editor for the question and returns when it has closed.
void openNotesEditor(store::TDm_Sqlite& dm, const QuestionContext& question);

} // namespace collections
