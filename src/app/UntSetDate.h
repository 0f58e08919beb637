#pragma once

#include "app/ExamDate.h"

#include <QDateEdit>
#include <QDialog>

class QPushButton;

namespace store {
class TDm_Sqlite;
}

namespace app {

// A drop-down date picker that takes its date from the calendar only: no typing, no wheel or arrow steps.
class DatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit DatePicker(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

// The examination-date dialog: picks the day, stores it and reports the new day count.
class TFrm_SetDate : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_SetDate(store::TDm_Sqlite& dm, QWidget* parent = nullptr);

    void setClock(Clock clock) { clock_ = std::move(clock); }

    void FormShow();
    void AeroButton1Click();
    void AeroButton2Click();

    DatePicker* picker() const { return Dk_SetDate; }

Q_SIGNALS:
    // The day count of a newly saved date, as the home page shows it.
    void dayCountChanged(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    store::TDm_Sqlite& dm_;
    Clock clock_ = systemClock();
    DatePicker* Dk_SetDate = nullptr;
    QPushButton* AeroButton1 = nullptr;
    QPushButton* AeroButton2 = nullptr;
};

} // namespace app
