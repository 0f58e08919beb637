/*
 * Builds the frame that the backup and restore dialogs share: a fixed-size modal window with a
 * background picture chosen by the window's object name, and a file box, browse button, 确定 and 取消
 * placed at the coordinates in FileCopyLayout. Subclasses supply the browse and confirm actions
 * through the two pure virtual click handlers. 取消 only rejects the dialog.
 */
#include "app/FileCopyWindow.h"

#include "app/FileCopyLayout.h"

#include "common/Program.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace app {

QString backupFileFilter() {
    return QStringLiteral("All files (*.db3) (*)");
}

FileCopyWindow::FileCopyWindow(const QString& objectName, const QString& caption, QSize size, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(objectName);
    setWindowTitle(caption);
    // The size is fixed because every control sits at absolute coordinates that match the picture.
    setFixedSize(size);
    setModal(true);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    // The file is images/<objectName>.png under the program folder, for example
    // images/Frm_data_bak.png. A missing file gives a null pixmap, and the label stays empty.
    Image1->setPixmap(
        QPixmap(common::program().AppPath + QStringLiteral("images/") + objectName + QStringLiteral(".png")));
    // The picture covers the whole client area. It is created first, so the controls made after it
    // sit above it.
    Image1->setGeometry(rect());

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(filecopy::kEdit);
    Edit1->setContextMenuPolicy(Qt::NoContextMenu);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("…"));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setGeometry(filecopy::kBrowse);

    SpeedButton2 = new QPushButton(QStringLiteral("确定"), this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    // For kBackupSize 400x200, okButton puts 确定 at x 230, y 160 and cancelButton puts 取消 at x 312.
    // For kRestoreSize 398x199 they land at x 228 and 310, y 159.
    SpeedButton2->setGeometry(filecopy::okButton(size));
    SpeedButton3 = new QPushButton(QStringLiteral("取消"), this);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton3->setGeometry(filecopy::cancelButton(size));
    // With auto-default off, Enter in the file box presses neither button.
    for (QPushButton* button : {SpeedButton2, SpeedButton3}) {
        button->setAutoDefault(false);
    }

    // Browse and confirm go to the subclass's overrides. Cancel is connected straight to
    // SpeedButton3Click, which rejects.
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QPushButton::clicked, this, &FileCopyWindow::SpeedButton3Click);
}

} // namespace app
