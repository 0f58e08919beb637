// The background of the error feedback form: the reasons' captions beside the squares their check boxes stand on,
// the two group frames and the closing sentence. Places are the form's own, from the table the form uses.
#pragma once

#include "feedback/FeedbackReasons.h"
#include "imagegen/drawing.h"

namespace imagegen::feedback {

// A group frame with its title set into the top line, as a group box draws it; `box` is the frame's whole extent.
inline void paintGroupFrame(QPainter& p, const QRectF& box, QStringView title) {
    constexpr qreal titleHeight = 15;
    const QFont font = cjkFont(13, true);
    const qreal titleWidth = QFontMetricsF(font).horizontalAdvance(title.toString());
    const QRectF frame(box.left() + 0.5, box.top() + titleHeight / 2 + 0.5, box.width() - 1,
                       box.height() - titleHeight / 2 - 1);
    {
        SmoothPainting smooth(p);
        p.setPen(QPen(colour::line, 1));
        p.setBrush(withAlpha(colour::white, 110));
        p.drawRoundedRect(frame, 4, 4);
    }
    const QRectF titleBox(box.left() + 10, box.top(), titleWidth + 10, titleHeight);
    p.fillRect(QRectF(titleBox.left(), frame.top() - 1, titleBox.width(), 2), colour::pale); // the line's gap
    drawCaption(p, titleBox, title, 13, colour::bar, true);
}

inline void paintBack(QPainter& p, const QRectF& r) {
    p.fillRect(r, colour::pale);
    paintGroupFrame(p, QRectF(10, 305, 460, 135), u"其他错误反馈");
    paintGroupFrame(p, QRectF(482, 305, 506, 135), u"错误的附加说明");
    // The remark's field, under the memo.
    p.fillRect(QRectF(497, 317, 491, 115), colour::line);
    p.fillRect(QRectF(498, 318, 489, 113), colour::white);

    for (const ::feedback::Reason& reason : ::feedback::kReasons) {
        const QRectF square(reason.x + 0.5, reason.y + 1.5, ::feedback::kReasonBoxWidth - 1,
                            ::feedback::kReasonBoxWidth - 1);
        p.setPen(QPen(colour::ink, 1));
        p.setBrush(colour::white);
        p.drawRect(square);
        drawCaption(p, QRectF(reason.x + ::feedback::kReasonBoxWidth + 6, reason.y, 200, ::feedback::kReasonBoxHeight),
                    QStringView(reason.caption), 13, colour::ink, false, Qt::AlignLeft);
    }

    drawCaption(p, QRectF(10, 452, 978, 16),
                u"感谢您对我们的支持和帮助, 您反馈的问题我们将尽快处理, 并进行定期更新, 更新完成之后, "
                u"您所反馈的问题将修改正确。",
                13, colour::ink);
}

} // namespace imagegen::feedback
