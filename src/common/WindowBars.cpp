/*
 * Provides the bars of frameless windows. A drag bar starts a window move on a left press, and a
 * status bar lays fixed-width labels inside such a bar. A resize watcher re-places title-bar
 * children whenever the bar changes size.
 */
#include "common/WindowBars.h"

#include "common/Config.h"
#include "common/FramelessWindow.h"

#include <QEvent>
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
    // Mouse events pass through the label row to the DragBar beneath, so the whole status bar
    // stays draggable.
    bar->setAttribute(Qt::WA_TransparentForMouseEvents);
    bar->setStyleSheet(QStringLiteral("QLabel{font-family:'Microsoft YaHei','微软雅黑','Noto Sans CJK SC';"
                                      "font-weight:bold;font-size:12px;}"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 0, 2, 0);
    for (int i = 0; i < panelWidths.size(); ++i) {
        auto* label = new QLabel(bar);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        label->setTextFormat(Qt::PlainText);
        label->setFixedWidth(panelWidths.at(i));
        row->addWidget(label);
        panels_.append(label);
    }
    // The stretch takes the width left after the fixed panels, which keeps them packed to the
    // left.
    row->addStretch(1);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(bar);
}

QString StatusBar::panelText(int panel) const {
    // An index outside the panels gives a null label, so the text is empty; setPanelText likewise
    // does nothing for such an index.
    const QLabel* label = panels_.value(panel);
    return label ? label->text() : QString();
}

void StatusBar::setPanelText(int panel, const QString& text) {
    if (QLabel* label = panels_.value(panel)) {
        label->setText(text);
    }
}

StatusBar* publisherStatusBar(const Config& config, QWidget* parent) {
    auto* bar = new StatusBar({440, 250, 50}, parent);
    bar->setPanelText(1, QStringLiteral("砺学堂官方网站：") + config.website);
    bar->setPanelText(2, config.slogan);
    bar->panel(2)->setAlignment(Qt::AlignCenter);
    return bar;
}

RightEdgeLayout::RightEdgeLayout(QWidget* bar, int designWidth) : QObject(bar), bar_(bar), designWidth_(designWidth) {
    bar->installEventFilter(this);
}

void RightEdgeLayout::pin(QWidget* child) {
    // The gap is measured against the design width. With a design width of 800 and a child at x
    // 760, the gap is 40, so a bar widened to 1000 puts the child at 960.
    pinned_.append({child, designWidth_ - child->x()});
    place();
}

void RightEdgeLayout::stretch(QWidget* child) {
    stretched_.append(child);
    place();
}

bool RightEdgeLayout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == bar_ && event->type() == QEvent::Resize) {
        place();
    }
    // Passing the event on lets the bar handle its own resize as usual.
    return QObject::eventFilter(watched, event);
}

void RightEdgeLayout::place() {
    // Until the bar has been laid out it has no width of its own: use the design width.
    const int width = bar_->testAttribute(Qt::WA_Resized) || bar_->isVisible() ? bar_->width() : designWidth_;
    for (const auto& [child, gap] : pinned_) {
        child->move(width - gap, child->y());
    }
    for (QWidget* child : stretched_) {
        child->setGeometry(0, child->y(), width, child->height());
    }
}

} // namespace common
