/*
 * Builds the candidate card window: background pictures, fixed sample captions, a two-item
 * title-level radio group, and return and start buttons. The radio group's ids carry the chosen
 * paper level: paperLevel reads it and setPaperLevel writes it. Starting closes the login window
 * if it still exists, then closes the card. It then opens a new examination window for the chosen
 * level and emits examinationOpened. Finally it shows two notice dialogs for that level.
 */
#include "mockexam/untPeopleMachineType.h"

#include "common/PictureButton.h"
#include "common/Program.h"
#include "common/uMessageBox.h"
#include "mockexam/StartNotices.h"
#include "mockexam/untPeopleMachineMain.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

namespace mockexam {

namespace {

// The card's labels, top to bottom; the blanks before the first two align their colons with the others.
struct CardLine {
    const char* name;
    // The label's vertical offset on the card; every card caption is placed at x 0.
    int top;
    const char* text;
};
constexpr CardLine kCard[] = {{"Label1", 158, "      姓名：测试考生"},
                              {"Label3", 183, "      性别：男"},
                              {"Label8", 211, "准考证号：00000001"},
                              {"Label9", 237, "报考专业：测试专业"},
                              {"Label10", 264, "报考级别：测试级别"},
                              {"Label11", 290, "证件类型：身份证"},
                              {"Label4", 317, "证件编号：110105198001010018"},
                              {"Label2", 343, "所在考场：XX大学考场"},
                              {"Label5", 370, "当前场次：测试场次"},
                              {"Label6", 396, "所在教室：01教室"},
                              {"Label7", 423, "所在单位：测试单位"}};

// One style for every card caption; the font families are tried in the order listed.
const QString kCardStyle =
    QStringLiteral("color:black; font-family:'华文仿宋','STFangsong','Noto Serif CJK SC'; font-size:19px; "
                   "background:transparent;");

// The blanks line the colon up only where a blank is a third of a character wide (the card's own typeface); with
// another typeface the shortfall is made up by an indent, so the colons still stand in one column.
void alignColon(QLabel* label, const QLabel* reference) {
    // Uses the label's own font, so widths are measured in the typeface actually drawn.
    const QFontMetrics metrics = label->fontMetrics();
    const auto head = [&metrics](const QLabel* l) {
        const QString text = l->text();
        // The width of the text before the full-width colon, e.g. "准考证号" for the reference label.
        return metrics.horizontalAdvance(text.left(text.indexOf(u'：')));
    };
    // If the reference head is 76 px and the label's padded head is 70 px, the shortfall is 6 and
    // the label is indented by 6 px.
    const int shortfall = head(reference) - head(label);
    // A label whose head is already as wide or wider is left alone; adjustSize lets the label grow
    // by the indent instead of clipping its text.
    if (shortfall > 0) {
        label->setIndent(shortfall);
        label->adjustSize();
    }
}

} // namespace

TFrm_PeopleMachineType::TFrm_PeopleMachineType(store::TDm_Sqlite& dm)
    : HallWindow(QStringLiteral("Frm_PeopleMachineType"), {1146, 697}, QStringLiteral("ExamTypeBack.jpg"),
                 paperChoicePlaces()),
      dm_(dm) {
    setWindowTitle(QStringLiteral("选择职称"));
    setWindowModality(Qt::ApplicationModal);
    picture("Image4", QStringLiteral("CandidateCard.png"), {0, 119, 493, 506});
    picture("Image2", QStringLiteral("CandidatePhoto.png"), {0, 121, 220, 210});
    picture("Image3", QStringLiteral("CandidateNotice.png"), {0, 334, 221, 280});
    caption("Label12", QStringLiteral("卫生专业技术资格考试"), {0, 93},
            QStringLiteral("color:white; font-weight:bold; font-size:20px; background:transparent;"));
    QList<QLabel*> card;
    for (const CardLine& line : kCard) {
        card.append(caption(line.name, QString::fromUtf8(line.text), {0, line.top}, kCardStyle));
    }
    // Label 2 has a four-character head with no padding, so it serves as the reference; only the
    // two padded labels need aligning.
    alignColon(card[0], card[2]);
    alignColon(card[1], card[2]);

    RzRadioGroup1 = new QGroupBox(QStringLiteral("选择职称"), this);
    RzRadioGroup1->setObjectName(QStringLiteral("RzRadioGroup1"));
    RzRadioGroup1->setGeometry(0, 450, 262, 76);
    RzRadioGroup1->setStyleSheet(
        QStringLiteral("QGroupBox{font-weight:bold; background:transparent;} QGroupBox::title{color:magenta;}"));
    auto* columns = new QHBoxLayout(RzRadioGroup1);
    // Buttons get ids 0 and 1 in the order of items; paperLevel and setPaperLevel rely on these
    // ids.
    radioItems_ = new QButtonGroup(this);
    const char* const items[] = {"正高级职称", "副高级职称"};
    for (int i = 0; i < 2; ++i) {
        auto* item = new QRadioButton(QString::fromUtf8(items[i]), RzRadioGroup1);
        item->setObjectName(QStringLiteral("RzRadioGroup1_%1").arg(i));
        radioItems_->addButton(item, i);
        columns->addWidget(item);
    }
    // Selects the button whose id is the level's integer value, so the enum's values must match
    // ids 0 and 1.
    setPaperLevel(PaperLevel::AssociateSenior);

    SpeedButton1 = new common::PictureButton(QStringLiteral("SpeedButton1"), this);
    SpeedButton1->setGeometry(0, 537, 115, 51);
    SpeedButton1->setScaledContents(true);
    SpeedButton1->setPixmap(QPixmap(common::program().AppPath + QStringLiteral("images/ExamReturn.png")));
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton2 = new common::PictureButton(QStringLiteral("SpeedButton2"), this);
    SpeedButton2->setGeometry(0, 537, 115, 51);
    SpeedButton2->setScaledContents(true);
    SpeedButton2->setPixmap(QPixmap(common::program().AppPath + QStringLiteral("images/ExamStart.png")));
    SpeedButton2->setCursor(Qt::PointingHandCursor);
    connect(SpeedButton1, &common::PictureButton::clicked, this, &TFrm_PeopleMachineType::SpeedButton1Click);
    connect(SpeedButton2, &common::PictureButton::clicked, this, &TFrm_PeopleMachineType::SpeedButton2Click);
}

void TFrm_PeopleMachineType::showModal() {
    showInHall();
}

PaperLevel TFrm_PeopleMachineType::paperLevel() const {
    // Any id but 0, including -1 when nothing is checked, reads as AssociateSenior.
    return radioItems_->checkedId() == 0 ? PaperLevel::FullSenior : PaperLevel::AssociateSenior;
}

void TFrm_PeopleMachineType::setPaperLevel(PaperLevel level) {
    radioItems_->button(static_cast<int>(level))->setChecked(true);
}

void TFrm_PeopleMachineType::SpeedButton1Click() {
    close();
}

void TFrm_PeopleMachineType::SpeedButton2Click() {
    // The QPointer is null once the login window has been destroyed, so a login that is already
    // gone is skipped.
    if (Frm_PeopleMachineLogin) {
        Frm_PeopleMachineLogin->close();
    }
    close();
    openExamination();
    // The notices describe the paper's first part; the clock is already running while they are open.
    const PaperLevel level = paperLevel();
    common::InfoDlg(partsNotice(level));
    common::InfoDlg(firstPartNotice(level));
}

void TFrm_PeopleMachineType::openExamination() {
    // A new window for every examination, without owner: it frees itself when closed. Its first showing draws the
    // paper and loads the first question.
    auto* examination = new TFrm_PeopleMachineMain(dm_, paperLevel());
    examination->show();
    // Reads the level again; nothing between here and the window's construction changes the
    // selection, so both see the same level.
    Q_EMIT examinationOpened(paperLevel());
}

} // namespace mockexam
