// Pictures of the mock examination's login and candidate card.
#pragma once

#include "imagegen/drawing.h"

#include <QtMath>

namespace imagegen::hall {

// A page backdrop: the palette's pale blue with soft rings.
inline void paintLoginBack(QPainter& p, const QRectF& r) {
    // The backdrop goes on first, before the guard below, so the rings paint over it and the later
    // state changes stay inside the guard.
    p.fillRect(r, verticalGradient(r, {{0, colour::paleLight}, {1, colour::pale}}));
    // Saves the painter here and restores it when the function returns, so the empty pen and faint
    // brush set below do not reach the caller.
    SmoothPainting smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(colour::accent, 14));
    // The centres scale with the page but the radii are fixed; on the 1080 x 740 login page the
    // first ring sits at (129.6, 148), and the parts of both rings that fall off the page are
    // simply lost.
    p.drawEllipse(QPointF(r.width() * 0.12, r.height() * 0.2), 220, 220);
    p.drawEllipse(QPointF(r.width() * 0.9, r.height() * 0.85), 260, 260);
}

// The card page: deep blue, so the white title above the card reads.
inline void paintCardBack(QPainter& p, const QRectF& r) {
    // Dark at the top and lighter toward the bottom, the reverse of the pale pages, so the white
    // title over the upper part keeps its contrast.
    p.fillRect(r, verticalGradient(r, {{0, colour::barDark}, {0.6, colour::bar}, {1, colour::barLight}}));
    SmoothPainting smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 12));
    p.drawEllipse(QPointF(r.width() * 0.85, r.height() * 0.15), 240, 240);
    p.drawEllipse(QPointF(r.width() * 0.1, r.height() * 0.95), 200, 200);
}

// The hall: a dark panel with the front of an examination building, where the title and the login stand in white.
inline void paintHall(QPainter& p, const QRectF& r) {
    SmoothPainting smooth(p);
    // Inset by one pixel so the 1-pixel border drawn on it stays inside the image.
    const QRectF body = r.adjusted(1, 1, -1, -1);
    p.setPen(QPen(colour::barDark, 1));
    p.setBrush(verticalGradient(body, {{0, colour::barDark}, {0.55, colour::bar}, {1, colour::barLight}}));
    p.drawRoundedRect(body, 14, 14);
    // the building, faint, along the bottom
    const QColor stone = QColor(255, 255, 255, 30);
    p.setPen(Qt::NoPen);
    p.setBrush(stone);
    // The stepped base is measured from the bottom, while the roof, beam and column tops use fixed
    // heights; on the 771 x 338 hall, base is 314, the columns run from 166 to 308, and the two
    // steps cover 308 to 318 and 318 to 326.
    const qreal base = r.bottom() - 24;
    QPolygonF roof;
    // A low gable from y 150 up to 112 at the centre, resting on the 10-high beam drawn next.
    roof << QPointF(r.center().x() - 300, 150) << QPointF(r.center().x(), 112) << QPointF(r.center().x() + 300, 150);
    p.drawPolygon(roof);
    p.drawRect(QRectF(r.center().x() - 310, 150, 620, 10));
    for (int i = 0; i < 10; ++i) {
        // Ten 16-wide columns at a 63 pitch, the first starting 285 left of centre, all under the
        // 620-wide beam.
        const qreal x = r.center().x() - 285 + i * 63;
        // The height base - 172 makes each column end at base - 6, exactly where the upper step
        // begins.
        p.drawRect(QRectF(x, 166, 16, base - 172));
    }
    p.drawRect(QRectF(r.center().x() - 330, base - 6, 660, 10));
    p.drawRect(QRectF(r.center().x() - 350, base + 4, 700, 8));
    // title underline
    p.setBrush(colour::accent);
    // The pen is still empty from the building, so this bar and the building are fills only.
    p.drawRoundedRect(QRectF(r.center().x() - 60, 96, 120, 4), 2, 2);
    // White at alpha 210 rather than solid, softer on the blue panel; drawCaption adds its shadow
    // as the colour is light.
    drawCaption(p, QRectF(0, 10, r.width(), 30), u"人机对话 · 模拟考场", 16, QColor(255, 255, 255, 210));
}

// A computer-based test on a screen.
inline void paintHallScreen(QPainter& p, const QRectF& r) {
    SmoothPainting smooth(p);
    // The screen keeps a 40 margin each side; in the 379-wide picture it is 299 wide and its
    // bottom lies at y 230.
    const QRectF screen(40, 40, r.width() - 80, 190);
    p.setPen(QPen(colour::barDark, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(colour::paleLight);
    p.drawRoundedRect(screen, 10, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(colour::bar);
    // The stand's neck starts 3 below the screen to clear half of the 6-wide frame stroke, and the
    // foot begins at bottom + 38, overlapping the neck by 1.
    p.drawRect(QRectF(screen.center().x() - 12, screen.bottom() + 3, 24, 36));
    p.drawRoundedRect(QRectF(screen.center().x() - 70, screen.bottom() + 38, 140, 12), 6, 6);
    p.setBrush(colour::line);
    for (int i = 0; i < 4; ++i) {
        p.drawRoundedRect(QRectF(screen.left() + 28, screen.top() + 28 + i * 36, i == 0 ? 200 : 150, 12), 6, 6);
        // The brush is set after each bar, so it applies to the next one: bars 0 to 2 stay in the
        // line colour and only bar 3 comes out in accent.
        p.setBrush(i == 2 ? colour::accent : colour::line);
    }
    for (int i = 0; i < 3; ++i) {
        // Three option dots beside the bars, the middle one marked as chosen in accent.
        p.setBrush(i == 1 ? colour::accent : QColor(0xd0, 0xd8, 0xe4));
        p.drawEllipse(QPointF(screen.right() - 60, screen.top() + 70 + i * 36), 8, 8);
    }
    // The caption's place is fixed at y 290, below the stand's foot, which ends near y 280.
    drawCaption(p, QRectF(0, 290, r.width(), 30), u"计算机化考试", 18, colour::ink, true);
}

// A clock face: 120 minutes.
inline void paintHallClock(QPainter& p, const QRectF& r) {
    SmoothPainting smooth(p);
    // A fixed centre height; with radius 105 the face spans y 40 to 250, above the caption at 290.
    const QPointF centre(r.center().x(), 145);
    p.setPen(QPen(colour::barDark, 8));
    p.setBrush(colour::paleLight);
    p.drawEllipse(centre, 105, 105);
    p.setPen(roundPen(colour::bar, 4));
    for (int i = 0; i < 12; ++i) {
        // Tick angles start along the +x axis; with y pointing down they advance clockwise, twelve
        // steps of 30 degrees round the full circle.
        const qreal a = qDegreesToRadians(30.0 * i);
        // Each tick runs from radius 88 to 96, inside the 8-wide rim that covers about 101 to 109.
        p.drawLine(centre + QPointF(88 * qCos(a), 88 * qSin(a)), centre + QPointF(96 * qCos(a), 96 * qSin(a)));
    }
    p.setPen(roundPen(colour::barDark, 7));
    // The long hand points straight up, 62 long.
    p.drawLine(centre, centre + QPointF(0, -62));
    p.setPen(roundPen(colour::warm, 5));
    // The warm hand points right and a little down, about 57 long (the length of the vector (52,
    // 24)).
    p.drawLine(centre, centre + QPointF(52, 24));
    p.setPen(Qt::NoPen);
    p.setBrush(colour::barDark);
    p.drawEllipse(centre, 8, 8);
    drawCaption(p, QRectF(0, 290, r.width(), 30), u"考试时间 120 分钟", 18, colour::ink, true);
}

// The admission card the candidate's data is written on.
inline void paintCard(QPainter& p, const QRectF& r) {
    SmoothPainting smooth(p);
    const QRectF body = r.adjusted(1, 1, -1, -1);
    p.setPen(QPen(colour::line, 2));
    p.setBrush(colour::white);
    p.drawRoundedRect(body, 12, 12);
    // the header band, inside the card's rounded corners
    p.save();
    QPainterPath outline;
    outline.addRoundedRect(body, 12, 12);
    // Clipping to the card's own rounded outline keeps the square corners of the band from poking
    // past the card's top corners.
    p.setClipPath(outline);
    const QRectF band(body.left(), body.top(), body.width(), 34);
    p.fillRect(band, verticalGradient(band, {{0, colour::barLight}, {1, colour::bar}}));
    p.restore();
    // The caption box matches the band's 34 height, so the title centres on it.
    drawCaption(p, QRectF(0, 1, r.width(), 34), u"准 考 证", 18, colour::white, true);
    // the seal
    p.setPen(QPen(withAlpha(colour::alarm, 150), 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(r.width() - 78, 250), 48, 48);
    // The 96 x 48 box at width - 126, y 226 has its centre at (width - 78, 250), the seal's
    // centre, so the text sits in the ring.
    drawCaption(p, QRectF(r.width() - 126, 226, 96, 48), u"考务专用", 16, withAlpha(colour::alarm, 170), true);
}

// The photo frame with a silhouette.
inline void paintPhoto(QPainter& p, const QRectF& r) {
    SmoothPainting smooth(p);
    p.setPen(QPen(colour::line, 3));
    p.setBrush(colour::paleLight);
    // Inset by 2 so the 3-wide border stays inside the picture.
    p.drawRoundedRect(r.adjusted(2, 2, -2, -2), 8, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xb8, 0xc9, 0xdc));
    // Head at a fixed height, 38 wide by 42 tall in radii; its bottom at 124 sits just above the
    // shoulders' curve, whose control points lie at y 130.
    p.drawEllipse(QPointF(r.center().x(), 82), 38, 42);
    QPainterPath shoulders;
    shoulders.moveTo(r.center().x() - 78, r.bottom() - 8);
    shoulders.cubicTo(r.center().x() - 74, 130, r.center().x() + 74, 130, r.center().x() + 78, r.bottom() - 8);
    // Closing the path adds the straight line along bottom - 8, which turns the curve into a
    // filled bust; in the 210-high picture that edge lies at y 202.
    shoulders.closeSubpath();
    p.drawPath(shoulders);
}

// The candidate's rules under the photo.
inline void paintCandidateNotice(QPainter& p, const QRectF& r) {
    SmoothPainting smooth(p);
    p.setPen(QPen(colour::line, 2));
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 8, 8);
    drawCaption(p, QRectF(0, 8, r.width(), 30), u"考生须知", 18, colour::bar, true);
    // The fourth entry continues rule 3 on its own row, indented with spaces to line up under the
    // text.
    const QStringView lines[] = {u"1. 考试时间120分钟", u"2. 按部分顺序答题", u"3. 答完本部分方可", u"    进入下一部分",
                                 u"4. 时间到自动交卷"};
    // Rows start at 52 and step by 40; the five rows land at 52, 92, 132, 172 and 212, the last
    // ending at 240 inside the 280-high panel.
    qreal y = 52;
    for (const QStringView line : lines) {
        drawCaption(p, QRectF(18, y, r.width() - 24, 28), line, 15, colour::ink, false, Qt::AlignLeft);
        y += 40;
    }
}

} // namespace imagegen::hall
