// Small symbols drawn from shapes: navigation icons, window-button glyphs,
// message-box icons and tree-node pictures.
#pragma once

#include "imagegen/drawing.h"

#include <QPolygonF>
#include <QtMath>

namespace imagegen::icons {

// Navigation icons: white line art in a 48 x 48 design space.
using NavIcon = void (*)(QPainter&);

// Takes its antialiasing and scale from the caller's DesignSpace, which also restores the pen and
// brush changed here.
inline void home(QPainter& p) {
    p.setPen(roundPen(colour::white, 3.2));
    // The roof peaks at (24, 7), and the walls begin at y 20, just under the roof's slopes.
    const QPointF roof[] = {{5, 24}, {24, 7}, {43, 24}};
    p.drawPolyline(roof, 3);
    const QPointF walls[] = {{11, 20}, {11, 42}, {37, 42}, {37, 20}};
    p.drawPolyline(walls, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(colour::white);
    // The door is a filled shape, so the pen is cleared first; otherwise the 3.2 outline would
    // widen it.
    p.drawRoundedRect(QRectF(20, 29, 8, 13), 1.5, 1.5);
}

inline void questionBank(QPainter& p) {
    p.setPen(roundPen(colour::white, 2.6));
    p.setBrush(QColor(255, 255, 255, 60));
    // Three books stacked from the bottom up, each offset sideways; the translucent fill lets the
    // blue show through.
    for (const QRectF& book : {QRectF(5, 31, 38, 10), QRectF(9, 19, 32, 10), QRectF(6, 7, 34, 10)}) {
        p.drawRoundedRect(book, 2, 2);
        // The spine line stands 7 in from each book's left edge, inset 2.5 from top and bottom so
        // its round caps stay inside the book.
        p.drawLine(QPointF(book.left() + 7, book.top() + 2.5), QPointF(book.left() + 7, book.bottom() - 2.5));
    }
}

inline void syllabus(QPainter& p) {
    p.setPen(roundPen(colour::white, 3));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(9, 8, 30, 36), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(colour::white);
    // The clip at the board's top, filled white and overlapping the board's top edge.
    p.drawRoundedRect(QRectF(17, 4, 14, 8), 2, 2);
    for (const qreal y : {20.0, 28.0, 36.0}) {
        // Each row swaps the pen: no pen for the filled dot, then the round pen for its text line.
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(16.5, y), 1.9, 1.9);
        p.setPen(roundPen(colour::white, 2.6));
        p.drawLine(QPointF(22, y), QPointF(33, y));
    }
}

inline void favourite(QPainter& p) {
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        // Points step by 36 degrees from -90, which is straight up since y points down, so the
        // first point is the star's top tip at (24, 6).
        const qreal angle = qDegreesToRadians(-90.0 + i * 36.0);
        // Even points are the outer tips at radius 20, odd points the inner corners at 8.6.
        const qreal radius = i % 2 ? 8.6 : 20.0;
        star << QPointF(24 + radius * qCos(angle), 26 + radius * qSin(angle));
    }
    p.setPen(roundPen(colour::white, 3));
    p.setBrush(QColor(255, 255, 255, 70));
    p.drawPolygon(star);
}

inline void manMachine(QPainter& p) {
    p.setPen(roundPen(colour::white, 3));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(4, 6, 40, 28), 3, 3);
    p.drawLine(QPointF(24, 34), QPointF(24, 41));
    p.drawLine(QPointF(15, 42), QPointF(33, 42));
    p.setPen(Qt::NoPen);
    p.setBrush(colour::white);
    p.drawEllipse(QPointF(24, 15.5), 4.5, 4.5);
    // Angles count counter-clockwise from 3 o'clock, so 0 to 180 degrees keeps the upper half of
    // the ellipse: the user's shoulders under the head.
    p.drawChord(QRectF(15.5, 22, 17, 14), 0, 180 * 16);
}

inline void search(QPainter& p) {
    p.setBrush(Qt::NoBrush);
    p.setPen(roundPen(colour::white, 3.5));
    p.drawEllipse(QPointF(20, 20), 12, 12);
    // The handle starts at (30, 30), just outside the 12-radius lens, and is drawn thicker than
    // the lens ring.
    p.setPen(roundPen(colour::white, 6));
    p.drawLine(QPointF(30, 30), QPointF(41, 41));
    p.setPen(roundPen(QColor(255, 255, 255, 150), 2));
    // A faint highlight along the lens's upper left, from 100 to 170 degrees, given in sixteenths
    // of a degree as Qt expects.
    p.drawArc(QRectF(13, 13, 14, 14), 100 * 16, 70 * 16);
}

inline void mistakes(QPainter& p) {
    QPainterPath page;
    page.moveTo(10, 5);
    page.lineTo(30, 5);
    page.lineTo(39, 14);
    page.lineTo(39, 43);
    page.lineTo(10, 43);
    page.closeSubpath();
    p.setPen(roundPen(colour::white, 3));
    p.setBrush(Qt::NoBrush);
    // The page's outline cuts off its top right corner; the polyline below draws the fold over
    // that corner.
    p.drawPath(page);
    const QPointF fold[] = {{30, 5}, {30, 14}, {39, 14}};
    p.drawPolyline(fold, 3);
    // The cross is drawn in orange so it stands out from the white page.
    p.setPen(roundPen(QColor(0xff, 0xc3, 0x6b), 3.4));
    p.drawLine(QPointF(18.5, 22), QPointF(30.5, 34));
    p.drawLine(QPointF(30.5, 22), QPointF(18.5, 34));
}

inline void update(QPainter& p) {
    p.setPen(roundPen(colour::white, 3.4));
    p.setBrush(Qt::NoBrush);
    // The arrow's shaft ends at y 29, the same height as the tray's open top.
    p.drawLine(QPointF(24, 5), QPointF(24, 29));
    const QPointF head[] = {{15, 20}, {24, 29}, {33, 20}};
    p.drawPolyline(head, 3);
    const QPointF tray[] = {{6, 29}, {6, 41}, {42, 41}, {42, 29}};
    p.drawPolyline(tray, 4);
}

// Window-button glyphs, pixel-aligned in the 27 x 22 button.
using Glyph = void (*)(QPainter&, const QColor&);

inline void minimise(QPainter& p, const QColor& c) {
    // The window glyphs take pixel coordinates in the 27 x 22 picture directly, with no design
    // space; integer rectangles keep edges sharp.
    p.fillRect(QRect(8, 12, 11, 2), c);
}

inline void maximise(QPainter& p, const QColor& c) {
    p.setPen(c);
    p.setBrush(Qt::NoBrush);
    // With a 1-pixel pen and no antialiasing the outline covers 11 x 10 pixels, x 8 to 18 and y 6
    // to 15.
    p.drawRect(QRect(8, 6, 10, 9));
    // A second line just under the top edge doubles it, like a window's title bar.
    p.drawLine(8, 7, 18, 7);
}

inline void restore(QPainter& p, const QColor& c) {
    p.setPen(c);
    p.setBrush(Qt::NoBrush);
    // The back window shows only its top and right sides, from (11, 7) over to (18, 11) and back
    // to x 16, so the front window hides the rest.
    const QPoint back[] = {{11, 7}, {11, 4}, {18, 4}, {18, 11}, {16, 11}};
    p.drawPolyline(back, 5);
    // Doubles the back window's top edge.
    p.drawLine(11, 5, 18, 5);
    p.drawRect(QRect(8, 8, 7, 7));
    // Doubles the front window's top edge, which spans x 8 to 15.
    p.drawLine(8, 9, 15, 9);
}

inline void close(QPainter& p, const QColor& c) {
    // Unlike the other glyphs, this one switches antialiasing on, so it saves and restores the
    // painter itself.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(c, 1.6, Qt::SolidLine, Qt::FlatCap));
    // Both strokes span 9 across and 9 down, so they cross at 45 degrees; flat caps keep the ends
    // square inside the button.
    p.drawLine(QPointF(9, 6.5), QPointF(18, 15.5));
    p.drawLine(QPointF(18, 6.5), QPointF(9, 15.5));
    p.restore();
}

// Message-box icons in a 64 x 64 design space.
inline void badge(QPainter& p, const QColor& light, const QColor& dark) {
    const QRectF disc(3, 3, 58, 58);
    // The radial fill is centred up and to the left of the disc's middle, so the light colour
    // falls on its upper left.
    QRadialGradient fill(QPointF(26, 20), 44);
    fill.setColorAt(0, light);
    fill.setColorAt(1, dark);
    p.setPen(QPen(QColor(255, 255, 255, 200), 2.5));
    p.setBrush(fill);
    p.drawEllipse(disc);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 55));
    // A translucent oval over the upper part gives the badge its gloss.
    p.drawEllipse(QRectF(12, 7, 40, 24));
}

// Centres a glyph by its drawn outline, so symbols sit exactly in the middle.
inline void centredGlyph(QPainter& p, const QPointF& centre, QStringView text, qreal pixelSize, const QColor& colour) {
    QPainterPath path;
    // addText puts the baseline at y 0, so the outline lies mostly above the origin until it is
    // moved.
    path.addText(0, 0, cjkFont(pixelSize, true), text.toString());
    // Centring the path's bounding box uses the drawn outline itself, not the font's ascent and
    // descent.
    path.translate(centre - path.boundingRect().center());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 50));
    // The shadow goes first, 1.2 lower, so the glyph covers all but its lower edge.
    p.drawPath(path.translated(0, 1.2));
    p.setBrush(colour);
    p.drawPath(path);
}

inline void information(QPainter& p) {
    badge(p, QColor(0x4a, 0x9b, 0xe8), colour::bar);
    p.setPen(Qt::NoPen);
    p.setBrush(colour::white);
    p.drawEllipse(QPointF(32, 18), 4.8, 4.8);
    // The bar starts at y 26, below the dot's bottom at 22.8, and ends at 50.
    p.drawRoundedRect(QRectF(27.5, 26, 9, 24), 3, 3);
}

inline void question(QPainter& p) {
    badge(p, QColor(0xff, 0xb0, 0x55), colour::warmDark);
    centredGlyph(p, QPointF(32, 32), u"?", 40, colour::white);
}

inline void exclamation(QPainter& p) {
    const QPointF corners[] = {{32, 7}, {58, 54}, {6, 54}};
    QLinearGradient fill(QPointF(0, 7), QPointF(0, 56));
    fill.setColorAt(0, QColor(0xff, 0xc8, 0x4a));
    fill.setColorAt(1, colour::warm);
    // The 6-wide round pen rounds off the triangle's sharp corners.
    p.setPen(roundPen(colour::warm, 6));
    p.setBrush(fill);
    p.drawPolygon(corners, 3);
    // The sign is centred at y 37, not 32, near the triangle's centroid at about 38.3 (the mean of
    // 7, 54 and 54).
    centredGlyph(p, QPointF(32, 37), u"!", 34, colour::white);
}

// Tree-node pictures, 16 x 16 pixels.
inline void closedBook(QPainter& p) {
    // Antialiasing is switched on directly; designed() wraps this call in a DesignSpace, which
    // restores the painter afterwards.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(colour::barDark);
    p.setBrush(colour::bar);
    p.drawRoundedRect(QRectF(2.5, 1.5, 11, 13), 1.5, 1.5);
    // The dark spine overlaps the cover's left edge; the white strip near the bottom suggests the
    // pages.
    p.fillRect(QRectF(3, 2, 2.5, 12), colour::barDark);
    p.fillRect(QRectF(6, 11.5, 7, 1.5), colour::white);
    p.fillRect(QRectF(7.5, 4, 4, 2), colour::accent);
}

inline void page(QPainter& p, const QColor& paper, const QColor& edge, const QColor& lines) {
    QPainterPath outline;
    // Corners at half coordinates put 1-pixel strokes on pixel centres, so the edges stay one
    // pixel wide.
    outline.moveTo(3.5, 1.5);
    outline.lineTo(9.5, 1.5);
    outline.lineTo(12.5, 4.5);
    outline.lineTo(12.5, 14.5);
    outline.lineTo(3.5, 14.5);
    outline.closeSubpath();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(edge);
    p.setBrush(paper);
    p.drawPath(outline);
    const QPointF fold[] = {{9.5, 1.5}, {9.5, 4.5}, {12.5, 4.5}};
    p.drawPolyline(fold, 3);
    // Antialiasing goes off for the text lines, so each one is a solid row of single pixels at y
    // 7, 9 and 11.
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const int y : {7, 9, 11})
        p.fillRect(QRect(5, y, 6, 1), lines);
}

inline void document(QPainter& p) {
    // The three tree pictures share one shape and differ only in the paper, edge and line colours.
    page(p, colour::white, QColor(0x5a, 0x7f, 0xa8), colour::accent);
}

inline void selectedDocument(QPainter& p) {
    page(p, colour::accent, colour::bar, colour::white);
}

inline void selectedCollected(QPainter& p) {
    page(p, colour::barDark, colour::bar, colour::white);
}

} // namespace imagegen::icons
