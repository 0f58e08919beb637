#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QLabel;

namespace common {

struct Config;

// A title or status bar of a frameless window: pressing a mouse button on it moves the window.
class DragBar : public QWidget {
    Q_OBJECT
public:
    DragBar(const QString& objectName, int height, QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// The status bar StatusBar1: text panels of fixed widths, bold 12-pixel text, inside a drag bar Pnl_Bottom.
class StatusBar : public DragBar {
    Q_OBJECT
public:
    StatusBar(const QList<int>& panelWidths, QWidget* parent);
    QString panelText(int panel) const;
    void setPanelText(int panel, const QString& text);
    QLabel* panel(int index) const { return panels_.value(index); }

private:
    QList<QLabel*> panels_;
};

// The status bar of the main and the practice windows: panel 0 (440 px) for the window's own text, then the
// publisher's web site and slogan from the installation's configuration.
StatusBar* publisherStatusBar(const Config& config, QWidget* parent);

// Keeps the pictures and buttons of a title bar in place when the window is resized or maximised: pinned children
// keep their distance from the bar's right edge, stretched ones cover the bar's full width. Distances are those of
// the bar's design width.
class RightEdgeLayout : public QObject {
    Q_OBJECT
public:
    RightEdgeLayout(QWidget* bar, int designWidth);
    void pin(QWidget* child);
    void stretch(QWidget* child);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QWidget* bar_;
    int designWidth_;
    QList<QPair<QWidget*, int>> pinned_; // child and its distance from the right edge
    QList<QWidget*> stretched_;
};

} // namespace common
