#pragma once

#include "app/ExamDate.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace app {

// The prefix of every backup file's name.
inline constexpr const char* kBackupPrefix = "明途学典医药软件数据备份";
// Both windows' file-dialog filter: the text names *.db3, the pattern takes every file (backups have no extension).
QString backupFileFilter();

// The layout the backup and restore windows share: a background picture, the file box with its browse button, and
// 确定 / 取消 at the bottom right.
class FileCopyWindow : public QDialog {
    Q_OBJECT
public:
    void setClock(Clock clock) { clock_ = std::move(clock); }

    virtual void SpeedButton1Click() = 0;
    virtual void SpeedButton2Click() = 0;
    void SpeedButton3Click() { reject(); }

protected:
    FileCopyWindow(const QString& objectName, const QString& caption, QSize size, QWidget* parent);

    Clock clock_ = systemClock();
    QLabel* Image1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QPushButton* SpeedButton2 = nullptr;
    QPushButton* SpeedButton3 = nullptr;
};

} // namespace app
