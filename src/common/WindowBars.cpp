#include "common/WindowBars.h"

#include "common/FramelessWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace common {

DragBar::DragBar(const QString& objectName, int height, QWidget* parent) : QWidget(parent) {
    setObjectName(objectName);
    setFixedHeight(height);
}

void DragBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        startWindowMove(window());
    }
}

StatusBar::StatusBar(const QList<int>& panelWidths, QWidget* parent)
    : DragBar(QStringLiteral("Pnl_Bottom"), 33, parent) {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setAttribute(Qt::WA_TransparentForMouseEvents);
    bar->setStyleSheet(QStringLiteral("QLabel{font-family:'Microsoft YaHei','微软雅黑','Noto Sans CJK SC';"
                                      "font-weight:bold;font-size:12px;}"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 0, 2, 0);
    for (int i = 0; i < panelWidths.size(); ++i) {
        auto* label = new QLabel(bar);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        label->setFixedWidth(panelWidths.at(i));
        row->addWidget(label);
        panels_.append(label);
    }
    row->addStretch(1);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(bar);
}

QString StatusBar::panelText(int panel) const {
    const QLabel* label = panels_.value(panel);
    return label ? label->text() : QString();
}

void StatusBar::setPanelText(int panel, const QString& text) {
    if (QLabel* label = panels_.value(panel)) {
        label->setText(text);
    }
}

} // namespace common
