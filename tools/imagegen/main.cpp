// make_images <program-folder>: draws every picture the program loads into
// <program-folder>/images/ and <program-folder>/Images/.
#include "imagegen/drawing.h"
#include "imagegen/feedback.h"
#include "imagegen/filecopy.h"
#include "imagegen/hall.h"
#include "imagegen/icons.h"

#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <array>
#include <cstdio>
#include <functional>
#include <vector>

namespace imagegen {
namespace {

using namespace Qt::StringLiterals;

using Painter = std::function<void(QPainter&, const QRectF&)>;

// Ties each output file to its pixel size and the function that paints it; paint receives the
// whole image as a rectangle at the origin.
struct Picture {
    QString file; // relative to the program folder
    QSize size;
    Painter paint;
};

// ---- composed pictures --------------------------------------------------

void paintCapsule(QPainter& p, const QPointF& centre, qreal length, qreal angle, int alpha) {
    // The capsule is 2.8 times as long as it is high; for length 74 that is about 26.4.
    const qreal h = length / 2.8;
    p.save();
    p.translate(centre);
    // Translating before rotating turns the capsule about its own centre rather than the picture's
    // origin.
    p.rotate(angle);
    const QRectF whole(-length / 2, -h / 2, length, h);
    QPainterPath shell;
    shell.addRoundedRect(whole, h / 2, h / 2);
    p.setPen(Qt::NoPen);
    // The left half is clipped and filled white, then the right half, which starts at x 0 (the
    // capsule's centre), is filled in accent from the same shell.
    p.setClipRect(QRectF(whole.left(), whole.top(), length / 2, h));
    p.setBrush(withAlpha(colour::white, alpha));
    p.drawPath(shell);
    p.setClipRect(QRectF(0, whole.top(), length / 2, h));
    p.setBrush(withAlpha(colour::accent, alpha));
    p.drawPath(shell);
    // Clipping off again so the outline is drawn round the whole capsule over both halves.
    p.setClipping(false);
    p.setPen(QPen(withAlpha(colour::white, alpha), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shell);
    p.restore();
}

void paintMolecule(QPainter& p, const QPointF& centre, qreal radius, int alpha) {
    QPolygonF ring;
    for (int i = 0; i < 6; ++i) {
        // Vertices at 30 + 60i degrees; with y pointing down, vertices 1 and 4 (90 and 270
        // degrees) lie straight below and above the centre.
        const qreal a = qDegreesToRadians(30.0 + 60.0 * i);
        ring << centre + QPointF(radius * qCos(a), radius * qSin(a));
    }
    const QColor ink = withAlpha(colour::white, alpha);
    p.setPen(roundPen(ink, 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(ring);
    for (const int i : {0, 2, 4}) { // alternate double bonds
        // Each inner line is the edge moved 22 per cent of the way from the edge's midpoint toward
        // the centre; i + 1 reaches at most 5, inside the six points.
        const QPointF inset = (centre - (ring[i] + ring[i + 1]) / 2) * 0.22;
        p.drawLine(ring[i] + inset, ring[i + 1] + inset);
    }
    for (const int i : {1, 3, 5}) { // side chains
        // The side chains continue outward for 70 per cent of the radius from vertices 1, 3 and 5,
        // each ending in a filled dot.
        const QPointF outward = (ring[i] - centre) * 0.7;
        p.drawLine(ring[i], ring[i] + outward);
        p.setBrush(ink);
        p.drawEllipse(ring[i] + outward, 5, 5);
        p.setBrush(Qt::NoBrush);
    }
}

void paintSplash(QPainter& p, const QRectF& r) {
    // The sky runs diagonally, from the dark top left to a lighter blue at the bottom right.
    QLinearGradient sky(r.topLeft(), r.bottomRight());
    sky.setColorAt(0, colour::barDark);
    sky.setColorAt(0.55, colour::bar);
    sky.setColorAt(1, QColor(0x2a, 0x8e, 0xd6));
    p.fillRect(r, sky);
    // Hints set here need no restore, since render() gives each picture its own painter.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 14));
    // Coordinates are fixed for the 523 x 285 splash; the decorations sit on the right and the
    // text on the left.
    p.drawEllipse(QPointF(470, 40), 150, 150);
    p.drawEllipse(QPointF(500, 250), 90, 90);
    paintMolecule(p, QPointF(425, 105), 30, 110);
    paintCapsule(p, QPointF(395, 205), 74, -32, 150);
    paintCapsule(p, QPointF(478, 190), 46, 24, 110);

    drawCaption(p, QRectF(44, 52, 300, 86), u"砺学堂", 68, colour::white, true, Qt::AlignLeft);
    p.fillRect(QRectF(46, 146, 64, 3), colour::accent);
    drawCaption(p, QRectF(44, 158, 320, 28), u"卫生专业技术资格考试 · 药学（中级）", 16, colour::white, false,
                Qt::AlignLeft);
    const QRectF pill(44, 212, 64, 24);
    p.setPen(QPen(QColor(255, 255, 255, 160), 1));
    p.setBrush(QColor(255, 255, 255, 30));
    // Inset by 0.5 so the 1-pixel border falls on whole pixels; radius 12, half the pill's 24
    // height, gives it fully round ends.
    p.drawRoundedRect(pill.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    drawCaption(p, pill, u"正式版", 13, colour::white);
    // A 4-pixel accent strip along the bottom edge.
    p.fillRect(QRectF(r.left(), r.bottom() - 4, r.width(), 4), colour::accent);
}

void paintEmblem(QPainter& p, const QRectF& r) {
    SmoothPainting smooth(p);
    const qreal cx = r.width() / 2;
    QPainterPath shield;
    shield.moveTo(cx, 4);
    // The outline is symmetric about cx: each cubic on the right has a mirrored twin on the left.
    shield.cubicTo(cx + 30, 16, cx + 50, 18, r.width() - 6, 18);
    shield.lineTo(r.width() - 6, 86);
    shield.cubicTo(r.width() - 6, 128, cx + 30, 150, cx, 164);
    shield.cubicTo(cx - 30, 150, 6, 128, 6, 86);
    shield.lineTo(6, 18);
    shield.cubicTo(cx - 50, 18, cx - 30, 16, cx, 4);
    p.setPen(QPen(colour::barDark, 2));
    p.setBrush(verticalGradient(r, {{0, colour::barLight}, {1, colour::barDark}}));
    p.drawPath(shield);
    p.setPen(QPen(withAlpha(colour::accent, 200), 2));
    p.setBrush(Qt::NoBrush);
    // The inner outline is the shield scaled by 0.86 across and 0.88 down about (cx, 84), so it
    // stays centred inside the shield.
    p.drawPath(QTransform().translate(cx, 84).scale(0.86, 0.88).translate(-cx, -84).map(shield));

    // pharmacy cross
    p.setPen(Qt::NoPen);
    p.setBrush(colour::accent);
    p.drawRoundedRect(QRectF(cx - 6, 30, 12, 32), 2, 2);
    // The two bars, 12 x 32 and 32 x 12, cross at (cx, 46).
    p.drawRoundedRect(QRectF(cx - 16, 40, 32, 12), 2, 2);
    drawCaption(p, QRectF(0, 70, r.width(), 40), u"药学", 34, colour::white, true);
    const QRectF band(cx - 30, 114, 60, 20);
    p.setBrush(colour::accent);
    p.drawRoundedRect(band, 10, 10);
    drawCaption(p, band, u"中级", 13, colour::white, true);
    p.setBrush(QColor(255, 255, 255, 200));
    for (const qreal dx : {-14.0, 0.0, 14.0})
        p.drawEllipse(QPointF(cx + dx, 146 - (dx == 0 ? 2 : 0)), 2.5, 2.5);
}

void paintHomeBack(QPainter& p, const QRectF& r) {
    p.fillRect(r, verticalGradient(r, {{0, colour::paleLight}, {1, colour::pale}}));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(colour::accent, 16));
    p.drawEllipse(QPointF(r.right() - 60, 70), 210, 210);
    p.drawEllipse(QPointF(r.right() - 250, r.bottom() + 40), 160, 160);
    // Two wave bands; the second is raised 34 and fainter, so together they look layered.
    for (const auto& [lift, alpha] : {std::pair{0.0, 22}, std::pair{34.0, 14}}) {
        QPainterPath wave;
        wave.moveTo(r.left(), r.bottom() - 70 - lift);
        // The curve starts 70 above the bottom at the left and ends 90 above it at the right; the
        // two lines after it close the band along the bottom.
        wave.cubicTo(r.width() * 0.3, r.bottom() - 130 - lift, r.width() * 0.6, r.bottom() - 10 - lift, r.right(),
                     r.bottom() - 90 - lift);
        wave.lineTo(r.bottomRight());
        wave.lineTo(r.bottomLeft());
        wave.closeSubpath();
        p.setBrush(withAlpha(colour::bar, alpha));
        p.drawPath(wave);
    }
}

void paintLogo(QPainter& p, const QRectF& r) {
    // The mark starts 2 down, centring its 20 height in the logo's 24.
    const QRectF mark(1, 2, 20, 20);
    {
        SmoothPainting smooth(p);
        p.setPen(QPen(colour::white, 1));
        p.setBrush(verticalGradient(mark, {{0, colour::accent}, {1, colour::accentDark}}));
        p.drawRoundedRect(mark.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
    // drawCaption centres the character in the mark's box.
    drawCaption(p, mark, u"砺", 13, colour::white, true);
    // The name starts at x 26, just right of the mark.
    drawCaption(p, QRectF(26, 0, 74, r.height()), u"砺学堂", 17, colour::white, true, Qt::AlignLeft);
}

// The program's icon for the desktop: the logo's mark, large.
void paintAppIcon(QPainter& p, const QRectF& r) {
    // The inset of 8 leaves room for the 6-wide white border.
    const QRectF mark = r.adjusted(8, 8, -8, -8);
    SmoothPainting smooth(p);
    p.setPen(QPen(colour::white, 6));
    p.setBrush(verticalGradient(mark, {{0, colour::accent}, {1, colour::accentDark}}));
    // Corner radius is a fifth of the width; for the 256 icon the mark is 240 wide, so the radius
    // is 48.
    p.drawRoundedRect(mark, mark.width() / 5, mark.width() / 5);
    // The character is 0.62 of the mark's height; 240 gives 148.8, which cjkFont rounds to 149
    // pixels.
    drawCaption(p, mark, u"砺", mark.height() * 0.62, colour::white, true);
}

void paintSeparator(QPainter& p, const QRectF& r) {
    QLinearGradient fade(r.topLeft(), r.topRight());
    fade.setColorAt(0, withAlpha(colour::line, 0));
    // The line is solid between 15 and 85 per cent of its width and fades to transparent at both
    // ends.
    fade.setColorAt(0.15, colour::line);
    fade.setColorAt(0.85, colour::line);
    fade.setColorAt(1, withAlpha(colour::line, 0));
    p.fillRect(r, fade);
}

Painter infoLine(QStringView text) {
    // Captures only the view; the text is drawn later, when render() calls this painter.
    return [text](QPainter& p, const QRectF& r) {
        {
            SmoothPainting smooth(p);
            p.setPen(Qt::NoPen);
            p.setBrush(colour::accent);
            // A dot 7 from the left, with the caption shifted 16 to clear it.
            p.drawEllipse(QPointF(7, r.height() / 2), 4, 4);
        }
        drawCaption(p, r.adjusted(16, 0, 0, 0), text, 14, colour::ink, false, Qt::AlignLeft);
    };
}

Painter label(QStringView text, qreal pixelSize, Qt::Alignment horizontal) {
    return [=](QPainter& p, const QRectF& r) {
        // The 2-pixel side insets keep right-aligned text off the picture's edge.
        drawCaption(p, r.adjusted(2, 0, -2, 0), text, pixelSize, colour::bar, true, horizontal);
    };
}

Painter button(QStringView text, qreal pixelSize, const ButtonLook& look, bool bold = false) {
    // Captures the look by value, so each painter keeps its own copy.
    return [=](QPainter& p, const QRectF& r) { paintButton(p, r, text, pixelSize, look, bold); };
}

Painter designed(void (*draw)(QPainter&), qreal units) {
    return [=](QPainter& p, const QRectF& r) {
        // Maps the icon's square of units onto r, then restores the painter when the lambda ends.
        DesignSpace space(p, r, units);
        draw(p);
    };
}

void paintMsgBody(QPainter& p, const QRectF& r) {
    p.fillRect(r, colour::paleLight);
    // One-pixel bars on the left and right continue the message box's frame down the body.
    p.fillRect(QRectF(r.left(), r.top(), 1, r.height()), colour::bar);
    p.fillRect(QRectF(r.right() - 1, r.top(), 1, r.height()), colour::bar);
}

void paintMsgFooter(QPainter& p, const QRectF& r) {
    p.fillRect(r, verticalGradient(r, {{0, colour::pale}, {1, QColor(0xd2, 0xe3, 0xf5)}}));
    p.fillRect(QRectF(r.left(), r.top(), r.width(), 1), colour::line);
    p.fillRect(QRectF(r.left(), r.top(), 1, r.height()), colour::bar);
    p.fillRect(QRectF(r.right() - 1, r.top(), 1, r.height()), colour::bar);
    // Only the footer closes the frame along the bottom.
    p.fillRect(QRectF(r.left(), r.bottom() - 1, r.width(), 1), colour::bar);
}

void paintSheetBack(QPainter& p, const QRectF& r) {
    p.fillRect(r, verticalGradient(r, {{0, colour::paleLight}, {1, QColor(0xf0, 0xf6, 0xfd)}}));
    // Line-coloured edges on the left and top only.
    p.fillRect(QRectF(r.left(), r.top(), 1, r.height()), colour::line);
    p.fillRect(QRectF(r.left(), r.top(), r.width(), 1), colour::line);
}

// ---- buttons with three states -----------------------------------------

struct StateFile {
    // One button state paired with the file suffix written for it.
    ButtonState state;
    QStringView suffix;
};

void paintNavButton(QPainter& p, const QRectF& r, ButtonState state, icons::NavIcon icon, QStringView caption) {
    // The nav bar's own background is painted first, so a button in its normal state is
    // indistinguishable from the bar.
    paintNavBar(p, r);
    // The face ends 4.5 above the bottom, clearing the 2-pixel accent strip that paintNavBar draws
    // there.
    const QRectF face = r.adjusted(3.5, 3.5, -3.5, -4.5);
    if (state != ButtonState::Normal) {
        SmoothPainting smooth(p);
        const bool hover = state == ButtonState::Hover;
        p.setPen(hover ? QPen(withAlpha(colour::accent, 220), 1) : QPen(QColor(0, 0, 0, 70), 1));
        // Hover gets a light gloss with an accent border; pressed gets a dark translucent fill
        // with a dark border.
        p.setBrush(hover ? verticalGradient(face, {{0, QColor(255, 255, 255, 90)}, {1, QColor(255, 255, 255, 25)}})
                         : QBrush(QColor(0, 20, 50, 70)));
        p.drawRoundedRect(face, 6, 6);
    }
    // A pressed button moves its icon and caption by one pixel down and right.
    const QPointF shift = state == ButtonState::Pressed ? QPointF(1, 1) : QPointF(0, 0);
    {
        // The icon's 48-unit design is scaled into a 44-pixel box from y 19, centred across the
        // button.
        DesignSpace space(p, QRectF(r.center().x() - 22, 19, 44, 44).translated(shift), 48);
        icon(p);
    }
    drawCaption(p, QRectF(r.left(), 75, r.width(), 24).translated(shift), caption, 15, colour::white, true);
}

void paintWindowButton(QPainter& p, const QRectF& r, ButtonState state, icons::Glyph glyph, bool danger) {
    if (state == ButtonState::Hover)
        p.fillRect(r, danger ? colour::alarm : QColor(0x3d, 0x88, 0xd8));
    if (state == ButtonState::Pressed) {
        p.fillRect(r, danger ? colour::alarmDark : colour::barDark);
        // The shift stays on the painter for the glyph; the painter is discarded after this
        // picture.
        p.translate(1, 1);
    }
    glyph(p, colour::white);
}

std::vector<Picture> pictures() {
    std::vector<Picture> list = {
        {u"Images/Splash.jpg"_s, {523, 285}, paintSplash},
        {u"Images/AppIcon.png"_s, {256, 256}, paintAppIcon},
        {u"Images/MInfo.ico"_s, {32, 32}, designed(icons::information, 64)},
        {u"Images/MInfo.png"_s, {64, 64}, designed(icons::information, 64)},
        {u"Images/MQuestion.ico"_s, {32, 32}, designed(icons::question, 64)},
        {u"Images/MQuestion.png"_s, {64, 64}, designed(icons::question, 64)},
        {u"Images/MsgDefault.png"_s, {64, 64}, designed(icons::exclamation, 64)},
        {u"Images/MsgTitle.jpg"_s, {477, 33}, paintTitleBar},
        {u"Images/MsgBody.jpg"_s, {477, 161}, paintMsgBody},
        {u"Images/MsgFooter.jpg"_s, {477, 98}, paintMsgFooter},
        {u"Images/MsgYes.png"_s, {120, 35}, button(u"是", 16, accentButton)},
        {u"Images/MsgCancel.png"_s, {120, 35}, button(u"取消", 16, quietButton)},

        {u"images/TopBar.jpg"_s, {1033, 34}, paintTitleBar},
        {u"images/Logo.png"_s, {100, 24}, paintLogo},
        {u"images/NavBar.jpg"_s, {1033, 113}, paintNavBar},
        {u"images/HomeBack.jpg"_s, {1033, 526}, paintHomeBack},
        {u"images/Emblem.png"_s, {143, 168}, paintEmblem},
        {u"images/CountdownText.png"_s, {145, 23}, label(u"距离考试还有", 18, Qt::AlignRight)},
        {u"images/CountdownDay.png"_s, {24, 23}, label(u"天", 18, Qt::AlignHCenter)},
        {u"images/Separator.png"_s, {485, 1}, paintSeparator},
        {u"images/ShopLine.png"_s, {399, 26}, infoLine(u"权威题库 · 官方网店")},
        {u"images/ServiceLine.png"_s, {100, 26}, infoLine(u"客服热线")},
        {u"images/Detail.png"_s, {82, 26}, button(u"查看详情", 13, accentButton)},
        {u"images/StartStudy.png"_s, {261, 68}, button(u"开始学习", 28, accentButton, true)},
        {u"images/OnlineBank.png"_s, {206, 35}, button(u"在线题库", 16, deepButton)},
        {u"images/Mobile.png"_s, {206, 35}, button(u"手机版", 16, deepButton)},
        {u"images/StudyNotes.png"_s, {206, 35}, button(u"学习笔记", 16, deepButton)},
        {u"images/Backup.png"_s, {206, 35}, button(u"数据备份", 16, deepButton)},
        {u"images/Restore.png"_s, {206, 35}, button(u"数据还原", 16, deepButton)},
        {u"images/StudyStats.png"_s, {206, 35}, button(u"练习统计", 16, deepButton)},
        {u"images/TreeNode1.png"_s, {16, 16}, designed(icons::closedBook, 16)},
        {u"images/TreeNode2.png"_s, {16, 16}, designed(icons::document, 16)},
        {u"images/TreeNode3.png"_s, {16, 16}, designed(icons::selectedDocument, 16)},
        {u"images/TreeNode4.png"_s, {16, 16}, designed(icons::selectedCollected, 16)},
        {u"images/ProblemTop.jpg"_s, {1050, 34}, paintTitleBar},
        {u"images/SheetBack.jpg"_s, {220, 600}, paintSheetBack},
        {u"images/ErrorFeedback.jpg"_s, {997, 514}, feedback::paintBack},
        // Named after the windows, which load them by their own names.
        {u"images/Frm_data_bak.png"_s, app::filecopy::kBackupSize,
         [](QPainter& p, const QRectF& r) { filecopy::paintBack(p, r, filecopy::Direction::Backup); }},
        {u"images/Frm_data_huiF.png"_s, app::filecopy::kRestoreSize,
         [](QPainter& p, const QRectF& r) { filecopy::paintBack(p, r, filecopy::Direction::Restore); }},

        {u"images/ExamLoginBack.jpg"_s, {1080, 740}, hall::paintLoginBack},
        {u"images/ExamHall.png"_s, {771, 338}, hall::paintHall},
        {u"images/ExamHallLeft.png"_s, {379, 333}, hall::paintHallScreen},
        {u"images/ExamHallRight.png"_s, {379, 333}, hall::paintHallClock},
        {u"images/ExamTypeBack.jpg"_s, {1146, 697}, hall::paintCardBack},
        {u"images/CandidateCard.png"_s, {493, 506}, hall::paintCard},
        {u"images/CandidatePhoto.png"_s, {220, 210}, hall::paintPhoto},
        {u"images/CandidateNotice.png"_s, {221, 280}, hall::paintCandidateNotice},
        {u"images/ExamReturn.png"_s, {115, 51}, button(u"返回", 18, quietButton, true)},
        {u"images/ExamStart.png"_s, {115, 51}, button(u"开始考试", 18, accentButton, true)},
    };

    // The examination window's buttons: previous, next, calculator, hand in.
    struct ExamButton {
        QStringView name;
        QStringView caption;
    };
    static constexpr std::array examButtons{
        ExamButton{u"btn_Prev", u"上一题"},
        ExamButton{u"btn_Next", u"下一题"},
        ExamButton{u"btn3", u"计算器"},
        ExamButton{u"btn5", u"交卷"},
    };
    for (const ExamButton& b : examButtons) {
        // Each exam button gives three files, such as images/btn_Prev_1.jpg: accent and bold, then
        // deep and bold, then deep and regular.
        list.push_back({u"images/%1_1.jpg"_s.arg(b.name), {113, 45}, button(b.caption, 18, accentButton, true)});
        list.push_back({u"images/%1_2.jpg"_s.arg(b.name), {113, 45}, button(b.caption, 18, deepButton, true)});
        list.push_back({u"images/%1_3.jpg"_s.arg(b.name), {113, 45}, button(b.caption, 18, deepButton)});
    }

    struct NavButton {
        QStringView name;
        QStringView caption;
        icons::NavIcon icon;
        // Widths are per button; the home button is 110, the others 111.
        int width;
    };
    static constexpr std::array navButtons{
        NavButton{u"Img_HomePage", u"首页", icons::home, 110},
        NavButton{u"Img_KaoSTK", u"考试题库", icons::questionBank, 111},
        NavButton{u"Img_KaoSTG", u"考试大纲", icons::syllabus, 111},
        NavButton{u"Img_MySC", u"我的收藏", icons::favourite, 111},
        NavButton{u"ImgPeopleMachine", u"人机对话", icons::manMachine, 111},
        NavButton{u"Img_ProblemSearch", u"试题查询", icons::search, 111},
        NavButton{u"Img_ErrorProblem", u"错题题库", icons::mistakes, 111},
        NavButton{u"Img_SoftUpdate", u"软件升级", icons::update, 111},
    };
    // The suffix fixes both the state and the format; all three nav states are opaque JPEGs.
    static constexpr std::array<StateFile, 3> navStates{{
        {ButtonState::Normal, u"_1.jpg"},
        {ButtonState::Hover, u"_2.jpg"},
        {ButtonState::Pressed, u"_3.jpg"},
    }};
    for (const NavButton& b : navButtons)
        for (const StateFile& s : navStates)
            list.push_back(
                {u"images/%1%2"_s.arg(b.name, s.suffix), {b.width, 113}, [b, s](QPainter& p, const QRectF& r) {
                     // b and s are captured by value, so each file's painter keeps its own button
                     // and state.
                     paintNavButton(p, r, s.state, b.icon, b.caption);
                 }});

    struct WindowButton {
        QStringView name;
        icons::Glyph glyph;
        bool danger;
    };
    static constexpr std::array windowButtons{
        WindowButton{u"imgMin", icons::minimise, false},
        WindowButton{u"imgMax", icons::maximise, false},
        WindowButton{u"imgClose", icons::close, true},
    };
    // The normal state lies over the title bar, so it keeps transparency.
    static constexpr std::array<StateFile, 3> windowStates{{
        {ButtonState::Normal, u"_1.png"},
        {ButtonState::Hover, u"_2.jpg"},
        {ButtonState::Pressed, u"_3.jpg"},
    }};
    for (const WindowButton& b : windowButtons)
        for (const StateFile& s : windowStates)
            list.push_back({u"images/%1%2"_s.arg(b.name, s.suffix), {27, 22}, [b, s](QPainter& p, const QRectF& r) {
                                // Three buttons times three states make nine files; only the _1
                                // files keep transparency.
                                paintWindowButton(p, r, s.state, b.glyph, b.danger);
                            }});

    const auto glyphOnly = [](icons::Glyph glyph) -> Painter {
        // Always the normal state: just the glyph on a transparent picture.
        return [glyph](QPainter& p, const QRectF& r) { paintWindowButton(p, r, ButtonState::Normal, glyph, false); };
    };
    // The practice window asks for "Max1.png"; the main window for "max1.png".
    for (const QString& file : {u"images/max1.png"_s, u"images/Max1.png"_s})
        list.push_back({file, {27, 22}, glyphOnly(icons::maximise)});
    // The restore glyph in the maximise button's place.
    list.push_back({u"images/max2.png"_s, {27, 22}, glyphOnly(icons::restore)});
    list.push_back({u"Images/MsgClose.png"_s, {27, 22}, glyphOnly(icons::close)});
    // Every picture has a distinct path, so none overwrites another.
    return list;
}

// ---- output -------------------------------------------------------------

QImage render(const Picture& picture, bool opaque) {
    // The format follows the flag: JPEGs are painted on white in an opaque format, the others on
    // transparent pixels.
    QImage image(picture.size, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    image.fill(opaque ? Qt::white : Qt::transparent);
    // A new painter for each picture, so the hints, clips and transforms that paint functions
    // leave behind end with it.
    QPainter p(&image);
    // Text antialiasing for every picture; shape antialiasing is left to each paint function.
    p.setRenderHint(QPainter::TextAntialiasing);
    picture.paint(p, QRectF(QPointF(0, 0), QSizeF(picture.size)));
    return image;
}

// Returns an error text, empty on success. Every file is read back so that a
// missing image plugin shows up here rather than as a blank window later.
QString write(const Picture& picture, const QString& folder) {
    // Picture paths use '/' on every platform, which Qt accepts.
    const QString path = folder + u'/' + picture.file;
    // The lower-cased suffix picks the writer's format and decides whether the picture is rendered
    // opaque.
    const QString suffix = QFileInfo(path).suffix().toLower();
    // mkpath also succeeds when the folder exists already.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return QStringLiteral("cannot create folder for %1").arg(path);
    QImageWriter writer(path, suffix.toLatin1());
    if (suffix == u"jpg")
        writer.setQuality(90);
    if (!writer.write(render(picture, suffix == u"jpg")))
        return QStringLiteral("cannot write %1: %2").arg(path, writer.errorString());
    // Reading the file back checks that the installed image plugins can decode it, .ico included.
    const QImage back = QImageReader(path).read();
    // A mismatched size, including the empty size of a failed read, is reported as an error.
    if (back.size() != picture.size)
        return QStringLiteral("%1 does not read back as a %2x%3 picture")
            .arg(path)
            .arg(picture.size.width())
            .arg(picture.size.height());
    return {};
}

void warnOnFontFallback() {
    // Compares the family asked for with the one Qt actually resolved; on a mismatch, all text is
    // drawn in the substitute.
    const QString wanted = cjkFont(16).family();
    const QString got = QFontInfo(cjkFont(16)).family();
    // A fallback is only reported; it does not count as a failure.
    if (got != wanted)
        std::fprintf(stderr, "make_images: font \"%s\" not found, using \"%s\"\n", qPrintable(wanted), qPrintable(got));
}

} // namespace
} // namespace imagegen

int main(int argc, char* argv[]) {
    // The tool runs during the build, where no display is available.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application object must exist before fonts and painters are used.
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    // Exactly one argument, the program folder, besides the program's own name; anything else
    // gives exit code 2.
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: make_images <program-folder>\n");
        return 2;
    }
    imagegen::warnOnFontFallback();
    int failures = 0;
    // A failed picture does not stop the loop, so every problem is reported in one run.
    for (const imagegen::Picture& picture : imagegen::pictures()) {
        const QString error = imagegen::write(picture, args.at(1));
        if (!error.isEmpty()) {
            std::fprintf(stderr, "make_images: %s\n", qPrintable(error));
            ++failures;
        }
    }
    // Exit code 1 if any picture failed.
    return failures == 0 ? 0 : 1;
}
