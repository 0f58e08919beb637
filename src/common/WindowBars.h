#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QLabel;

namespace common {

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

} // namespace common
