// Palette and painting helpers shared by every generated picture.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QStringView>

#include <initializer_list>
#include <utility>

namespace imagegen {

// One palette for all pictures so the windows read as one program.
namespace colour {
inline constexpr QColor barLight{0x2e, 0x76, 0xc6};
inline constexpr QColor bar{0x1f, 0x5f, 0xa8};
inline constexpr QColor barDark{0x16, 0x4a, 0x86};
inline constexpr QColor accent{0x21, 0xaf, 0xf3};
inline constexpr QColor accentDark{0x12, 0x8d, 0xd3};
inline constexpr QColor white{0xff, 0xff, 0xff};
inline constexpr QColor ink{0x1a, 0x3d, 0x66}; // dark text on light backgrounds
inline constexpr QColor paleLight{0xf8, 0xfb, 0xff};
inline constexpr QColor pale{0xe8, 0xf2, 0xfc};
inline constexpr QColor line{0xc3, 0xd9, 0xef};
inline constexpr QColor warm{0xf5, 0x8f, 0x1f};
inline constexpr QColor warmDark{0xd9, 0x6c, 0x0a};
inline constexpr QColor alarm{0xe0, 0x40, 0x40};
inline constexpr QColor alarmDark{0xb3, 0x28, 0x28};
} // namespace colour

enum class ButtonState { Normal, Hover, Pressed };

inline QColor withAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

inline QFont cjkFont(qreal pixelSize, bool bold = false) {
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(qRound(pixelSize));
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

// Centres the ideographic em box (baseline - 0.88em .. baseline + 0.12em)
// rather than the font's line box, whose large ascent would push CJK text
// visibly below the middle of small buttons.
inline void drawCaption(QPainter& p, const QRectF& r, QStringView text, qreal pixelSize, const QColor& colour,
                        bool bold = false, Qt::Alignment horizontal = Qt::AlignHCenter) {
    const QFont font = cjkFont(pixelSize, bold);
    const QString s = text.toString();
    const qreal width = QFontMetricsF(font).horizontalAdvance(s);
    qreal x = r.left();
    if (horizontal & Qt::AlignHCenter)
        x = r.center().x() - width / 2;
    else if (horizontal & Qt::AlignRight)
        x = r.right() - width;
    const QPointF baseline(x, r.center().y() + 0.38 * font.pixelSize());
    p.save();
    p.setFont(font);
    if (colour.lightness() > 160) { // a soft shadow keeps light text crisp on blue
        p.setPen(QColor(0, 0, 0, 60));
        p.drawText(baseline + QPointF(0, 1), s);
    }
    p.setPen(colour);
    p.drawText(baseline, s);
    p.restore();
}

inline QLinearGradient verticalGradient(const QRectF& r, std::initializer_list<std::pair<qreal, QColor>> stops) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    for (const auto& [at, colour] : stops)
        g.setColorAt(at, colour);
    return g;
}

// Title bars of the main window, the practice window and the message box.
inline void paintTitleBar(QPainter& p, const QRectF& r) {
    p.fillRect(r, verticalGradient(r, {{0, colour::barLight}, {0.55, colour::bar}, {1, colour::barDark}}));
    p.fillRect(QRectF(r.left(), r.top(), r.width(), 1), QColor(255, 255, 255, 50));
    p.fillRect(QRectF(r.left(), r.bottom() - 1, r.width(), 1), colour::accent);
}

// Navigation bar; its buttons paint the same background so they blend in.
inline void paintNavBar(QPainter& p, const QRectF& r) {
    p.fillRect(r, verticalGradient(r, {{0, colour::barLight}, {0.5, colour::bar}, {1, colour::barDark}}));
    p.fillRect(QRectF(r.left(), r.top(), r.width(), 1), QColor(255, 255, 255, 40));
    p.fillRect(QRectF(r.left(), r.bottom() - 2, r.width(), 2), withAlpha(colour::accent, 180));
}

struct ButtonLook {
    QColor top;
    QColor bottom;
    QColor border;
    QColor text;
};

inline constexpr ButtonLook accentButton{colour::accent, colour::accentDark, colour::accentDark, colour::white};
inline constexpr ButtonLook deepButton{colour::barLight, colour::barDark, colour::barDark, colour::white};
inline constexpr ButtonLook quietButton{colour::white, colour::pale, colour::line, colour::ink};

// A rounded button with a glossy top half, for every captioned button.
inline void paintButton(QPainter& p, const QRectF& r, QStringView caption, qreal pixelSize, const ButtonLook& look,
                        bool bold = false) {
    const QRectF body = r.adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = qMin(6.0, r.height() / 4);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(look.border);
    p.setBrush(verticalGradient(body, {{0, look.top}, {1, look.bottom}}));
    p.drawRoundedRect(body, radius, radius);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 32));
    p.drawRoundedRect(body.adjusted(1, 1, -1, -body.height() / 2), radius - 1, radius - 1);
    p.restore();
    drawCaption(p, r, caption, pixelSize, look.text, bold);
}

// Saves the painter state with antialiasing on and restores it on exit.
class SmoothPainting {
public:
    explicit SmoothPainting(QPainter& p) : p_(p) {
        p_.save();
        p_.setRenderHint(QPainter::Antialiasing);
    }
    ~SmoothPainting() { p_.restore(); }
    SmoothPainting(const SmoothPainting&) = delete;
    SmoothPainting& operator=(const SmoothPainting&) = delete;

private:
    QPainter& p_;
};

// Draws in a square design space of `units` so shapes scale with the picture.
class DesignSpace {
public:
    DesignSpace(QPainter& p, const QRectF& box, qreal units) : smooth_(p) {
        p.translate(box.topLeft());
        p.scale(box.width() / units, box.height() / units);
    }

private:
    SmoothPainting smooth_;
};

inline QPen roundPen(const QColor& colour, qreal width) {
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

} // namespace imagegen
