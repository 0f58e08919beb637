#pragma once

#include <QColor>
#include <QWidget>

namespace common {

// A captioned panel that acts as a button and whose background colour carries a state (the answer sheets' numbered
// buttons). It paints itself, caption included, and is a bare widget: a sheet holds thousands of them, and a label's
// text handling made them the largest part of opening a long chapter.
class ColourButton : public QWidget {
    Q_OBJECT
public:
    // The colour a button has before any state: the system's button face.
    static QColor plainColour();

    ColourButton(const QString& caption, const QString& objectName, const QSize& size, QWidget* parent);
    const QString& text() const { return caption_; }
    QColor colour() const { return colour_; }
    void setColour(const QColor& colour);
    // Drawn with a strong frame: the question the page's keys act on.
    bool isMarked() const { return marked_; }
    void setMarked(bool marked);

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString caption_;
    QColor colour_;
    bool marked_ = false;
};

} // namespace common
