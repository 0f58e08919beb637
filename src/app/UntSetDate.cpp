/*
 * Holds a date picker that takes dates only from its calendar, and the examination-date dialog
 * that uses it. Each time the dialog shows, it reads the stored date through ExamDateTable,
 * falling back to today from its clock. 确定 writes the picked date; only if the write succeeds does
 * it emit the new day count, confirm and accept. Database errors go through reportErrors, so a
 * failed read still shows today and a failed write keeps the dialog open.
 */
#include "app/UntSetDate.h"

#include "common/ErrorReport.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace app {

DatePicker::DatePicker(QWidget* parent) : QDateEdit(parent) {
    // Weekdays "周一".."周日" and months "一月".."十二月", whatever the system's language.
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    // The edit gets the locale as well as its calendar. The display format uses only numeric
    // fields, so the box text stays yyyy-MM-dd whatever the locale.
    setLocale(chinese);
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setMinimumDate(QDate(1900, 1, 1));
    setContextMenuPolicy(Qt::NoContextMenu);
    auto* calendar = new QCalendarWidget(this);
    calendar->setLocale(chinese);
    // Weeks start on Monday with short day names, and week numbers are hidden.
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setCalendarWidget(calendar);
}

void DatePicker::keyPressEvent(QKeyEvent* event) {
    // Only the key that opens the calendar (Alt+Down) reaches the picker.
    if (event->key() == Qt::Key_Down && event->modifiers() & Qt::AltModifier) {
        QDateEdit::keyPressEvent(event);
        return;
    }
    event->ignore();
}

void DatePicker::wheelEvent(QWheelEvent* event) {
    // The ignored wheel goes to the parent instead of stepping the date.
    event->ignore();
}

void DatePicker::mousePressEvent(QMouseEvent* event) {
    // A click anywhere on the box opens the calendar, as a click on its arrow does; the text is never edited.
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // The arrow's rectangle comes from the current style, measured as an editable combo box like
    // the popup frame, so the synthetic press lands on the arrow under any theme.
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    const QPoint arrow = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this).center();
    // The press carries the arrow's centre in both local and global coordinates. QDateEdit then
    // opens the calendar just as it would for a real click on the arrow.
    QMouseEvent onArrow(QEvent::MouseButtonPress, QPointF(arrow), mapToGlobal(QPointF(arrow)), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
    QDateEdit::mousePressEvent(&onArrow);
}

TFrm_SetDate::TFrm_SetDate(store::TDm_Sqlite& dm, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      dm_(dm) {
    setObjectName(QStringLiteral("Frm_SetDate"));
    setWindowTitle(QStringLiteral("设置考试日期"));
    setFixedSize(389, 63);
    setModal(true);

    Dk_SetDate = new DatePicker(this);
    Dk_SetDate->setObjectName(QStringLiteral("Dk_SetDate"));
    Dk_SetDate->setGeometry(16, 20, 180, 23);
    AeroButton1 = new QPushButton(QStringLiteral("确定"), this);
    AeroButton1->setObjectName(QStringLiteral("AeroButton1"));
    AeroButton1->setGeometry(212, 19, 75, 25);
    AeroButton2 = new QPushButton(QStringLiteral("取消"), this);
    AeroButton2->setObjectName(QStringLiteral("AeroButton2"));
    AeroButton2->setGeometry(298, 19, 75, 25);
    // Neither button is auto-default, so Enter neither saves nor cancels.
    AeroButton1->setAutoDefault(false);
    AeroButton2->setAutoDefault(false);
    connect(AeroButton1, &QPushButton::clicked, this, &TFrm_SetDate::AeroButton1Click);
    connect(AeroButton2, &QPushButton::clicked, this, &TFrm_SetDate::AeroButton2Click);
}

void TFrm_SetDate::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // FormShow runs on every show, not just the first. Each exec therefore starts from the stored
    // date, and a pick left by a cancelled run is dropped.
    FormShow();
}

void TFrm_SetDate::FormShow() {
    std::optional<QDate> stored;
    // If the read throws, stored stays empty and value_or falls back to the clock's today.
    common::reportErrors([&] { stored = ExamDateTable(dm_).read(); });
    Dk_SetDate->setDate(stored.value_or(clock_().date()));
}

void TFrm_SetDate::AeroButton1Click() {
    const QDate date = Dk_SetDate->date();
    // On a failed write the method returns early. The dialog stays open with the picked date so
    // the user can try again.
    if (!common::reportErrors([&] { ExamDateTable(dm_).write(date); })) {
        return;
    }
    // The count runs from midnight of the picked day to the clock's moment. Picking the day after
    // tomorrow at 15:00 today gives 33 hours, so 1. Picking tomorrow at that time gives 9 hours,
    // so 0.
    Q_EMIT dayCountChanged(DayCountText(date, clock_()));
    QMessageBox::information(this, QString(), QStringLiteral("考试时间设定成功！！！"));
    // accept runs only after the message box closes.
    accept();
}

void TFrm_SetDate::AeroButton2Click() {
    reject();
}

} // namespace app
