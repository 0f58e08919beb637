#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QPropertyAnimation;

namespace common {

class PictureButton;

// The program's own notice box: a frameless, picture-styled box created anew for every notice.
class TFrmMessageBox : public QDialog {
    Q_OBJECT
public:
    enum Kind { Information = 0, Question = 3 };

    explicit TFrmMessageBox(Kind kind, const QString& text);

    QString ViewCaption;
    int YesReturn = 1;

    Kind kind() const { return kind_; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void finish(int result);
    QLabel* picture(const QString& name, const QRect& place, const QString& file);
    void makePressable(PictureButton* button);

    Kind kind_;
    bool closing_ = false;
    QLabel* rbg1 = nullptr;
    QLabel* imgCapLogo = nullptr;
    QLabel* lblCaption = nullptr;
    PictureButton* imgClose = nullptr;
    QLabel* imgWorkCap = nullptr;
    QLabel* lblText = nullptr;
    PictureButton* imgYes = nullptr;
    PictureButton* imgCancel = nullptr;
};

// The box being shown, if any.
TFrmMessageBox* currentMessageBox();

// A notice with one button.
void InfoDlg(const QString& text);
// A question: 1 for 是 or Enter, 2 for 取消, the close button, or a box that could not be shown.
int OKCancelDlg(const QString& text);

} // namespace common
