// The backgrounds of the backup and restore windows: the file box's label, a frame for its browse button, a symbol
// with a short explanation, and the footer the 确定 / 取消 buttons stand on. Places are the windows' own.
#pragma once

#include "app/FileCopyLayout.h"
#include "imagegen/drawing.h"

#include <QtMath>

namespace imagegen::filecopy {

using namespace ::app::filecopy;

enum class Direction { Backup, Restore };

// The bank as a stack of disks, with a round badge: an arrow out of it for a backup, a turning arrow for a restore.
// Drawn in a 56 x 56 design space.
inline void paintSymbol(QPainter& p, Direction direction) {
    const QRectF stack(6, 6, 34, 42);
    const qreal lid = 10;
    p.setPen(QPen(colour::barDark, 1.5));
    p.setBrush(verticalGradient(stack, {{0, colour::barLight}, {1, colour::barDark}}));
    QPainterPath body;
    body.moveTo(stack.left(), stack.top() + lid / 2);
    body.lineTo(stack.left(), stack.bottom() - lid / 2);
    body.arcTo(QRectF(stack.left(), stack.bottom() - lid, stack.width(), lid), 180, 180);
    body.lineTo(stack.right(), stack.top() + lid / 2);
    body.closeSubpath();
    p.drawPath(body);
    p.setPen(QPen(QColor(255, 255, 255, 150), 1.5));
    p.setBrush(Qt::NoBrush);
    for (const qreal y : {stack.top() + 14, stack.top() + 27})
        p.drawArc(QRectF(stack.left(), y, stack.width(), lid), 180 * 16, 180 * 16);
    p.setPen(QPen(colour::barDark, 1.5));
    p.setBrush(colour::barLight.lighter(130));
    p.drawEllipse(QRectF(stack.left(), stack.top(), stack.width(), lid));

    const QPointF centre(40, 40);
    p.setPen(QPen(colour::white, 2));
    p.setBrush(verticalGradient(QRectF(28, 28, 24, 24), {{0, colour::accent}, {1, colour::accentDark}}));
    p.drawEllipse(centre, 12, 12);
    p.setPen(roundPen(colour::white, 2.6));
    p.setBrush(Qt::NoBrush);
    if (direction == Direction::Backup) {
        p.drawLine(centre + QPointF(0, -6), centre + QPointF(0, 6));
        const QPointF head[] = {centre + QPointF(-5, 1), centre + QPointF(0, 6), centre + QPointF(5, 1)};
        p.drawPolyline(head, 3);
    } else {
        // Three quarters of a turn ending at the right, the head pointing along the turn.
        constexpr qreal radius = 5.5;
        p.drawArc(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), 90 * 16, 270 * 16);
        const QPointF end = centre + QPointF(radius, 0);
        const QPointF head[] = {end + QPointF(-3.5, 0.5), end + QPointF(0, -3.5), end + QPointF(3.5, 0.5)};
        p.drawPolyline(head, 3);
    }
}

inline void paintBack(QPainter& p, const QRectF& r, Direction direction) {
    const QRect ok = okButton(r.size().toSize());
    const qreal footerTop = ok.top() - 12;
    p.fillRect(r, verticalGradient(r, {{0, colour::paleLight}, {1, colour::pale}}));
    p.fillRect(QRectF(r.left(), r.top(), r.width(), 3), colour::accent);

    const bool backup = direction == Direction::Backup;
    drawCaption(p, QRectF(0, kEdit.top(), kEdit.left() - 8, kEdit.height()), backup ? u"备份到：" : u"备份文件：", 14,
                colour::ink, true, Qt::AlignRight);
    // The browse button is flat; a frame shows that it can be pressed.
    {
        SmoothPainting smooth(p);
        const QRectF face = QRectF(kBrowse).adjusted(1.5, 0.5, -0.5, -0.5);
        p.setPen(colour::line);
        p.setBrush(verticalGradient(face, {{0, colour::white}, {1, colour::pale}}));
        p.drawRoundedRect(face, 3, 3);
    }

    {
        DesignSpace space(p, QRectF(kEdit.left() - 64, kEdit.bottom() + 16, 56, 56), 56);
        paintSymbol(p, direction);
    }
    const QStringView lines[2][3] = {
        {u"备份保存题库与全部个人数据：收藏、笔记、", u"错题、考试日期和最近的模拟试卷。",
         u"需要时可用“数据还原”找回。"},
        {u"请选择以“明途学典医药软件数据备份”开头的", u"备份文件。还原后，现有的收藏、笔记、错题",
         u"和考试日期都将换成备份中的内容。"},
    };
    qreal y = kEdit.bottom() + 16;
    for (const QStringView line : lines[backup ? 0 : 1]) {
        drawCaption(p, QRectF(kEdit.left(), y, r.width() - kEdit.left() - 10, 19), line, 12, colour::ink, false,
                    Qt::AlignLeft);
        y += 19;
    }

    const QRectF footer(r.left(), footerTop, r.width(), r.bottom() - footerTop);
    p.fillRect(footer, verticalGradient(footer, {{0, colour::pale}, {1, QColor(0xd2, 0xe3, 0xf5)}}));
    p.fillRect(QRectF(footer.left(), footer.top(), footer.width(), 1), colour::line);
    drawCaption(p, QRectF(14, ok.top(), 200, ok.height()), backup ? u"数据备份" : u"数据还原", 13, colour::bar, true,
                Qt::AlignLeft);
}

} // namespace imagegen::filecopy
