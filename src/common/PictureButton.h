#pragma once

#include <QLabel>

namespace common {

// A picture that acts as a button: reports the mouse entering, pressing, releasing and leaving, and clicks. The
// owner decides which picture to show for each.
class PictureButton : public QLabel {
    Q_OBJECT
public:
    explicit PictureButton(const QString& objectName, QWidget* parent = nullptr);

    // The picture file (under images/) the button shows when the mouse is not on it.
    const QString& restingPicture() const { return restingPicture_; }
    void setRestingPicture(const QString& fileName) { restingPicture_ = fileName; }

Q_SIGNALS:
    void entered();
    void left();
    void pressed();
    void released();
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString restingPicture_;
};

} // namespace common
