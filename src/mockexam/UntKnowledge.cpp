#include "mockexam/UntKnowledge.h"

#include "common/ErrorReport.h"
#include "common/FramelessWindow.h"
#include "common/PictureButton.h"
#include "common/Program.h"
#include "store/Connection.h"
#include "store/SqlText.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace mockexam {

namespace {

constexpr int kWidth = 553;
constexpr int kTopHeight = 34;
constexpr int kGridHeight = 209;
constexpr int kBottomHeight = 44;

enum Column { SubjectTypeId, Title, Questions, Right, ScoreTotal, Score, Accuracy, ColumnCount };

QString number(const QVariant& value) {
    // Scores keep their two decimals only where they have them: 36.16, 24.
    return value.isNull() ? QString() : QString::number(value.toDouble(), 'g', 15);
}

} // namespace

TFrm_Knowledge::TFrm_Knowledge(store::Connection& db, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), db_(db) {
    setObjectName(QStringLiteral("Frm_Knowledge"));
    setWindowTitle(QStringLiteral("考试成绩"));
    setModal(true);
    setFixedSize(kWidth, kTopHeight + kGridHeight + kBottomHeight);

    const QString images = common::program().AppPath + QStringLiteral("images/");
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("rzpnlTop"));
    top->setGeometry(0, 0, kWidth, kTopHeight);
    top->setAutoFillBackground(true);
    QPalette topPalette = top->palette();
    topPalette.setColor(QPalette::Window, QColor(0x2a, 0x6c, 0xb0));
    top->setPalette(topPalette);
    auto* title = new QLabel(QStringLiteral("考试成绩"), top);
    title->setGeometry(10, 0, 200, kTopHeight);
    title->setStyleSheet(QStringLiteral("color: white; font-weight: bold; font-size: 14px;"));
    imgClose = new common::PictureButton(QStringLiteral("imgClose"), top);
    imgClose->setGeometry(kWidth - 27, 0, 27, 22);
    imgClose->setPixmap(QPixmap(images + QStringLiteral("MsgClose.png")));
    imgClose->setCursor(Qt::PointingHandCursor);
    connect(imgClose, &common::PictureButton::clicked, this, &TFrm_Knowledge::imgCloseClick);

    RzDBGrid1 = new QTableWidget(0, ColumnCount, this);
    RzDBGrid1->setObjectName(QStringLiteral("RzDBGrid1"));
    RzDBGrid1->setGeometry(0, kTopHeight, kWidth, kGridHeight);
    RzDBGrid1->setHorizontalHeaderLabels({QStringLiteral("科目ID"), QStringLiteral("题型名称"),
                                          QStringLiteral("试题数目"), QStringLiteral("答对数目"),
                                          QStringLiteral("总分"), QStringLiteral("得分"), QStringLiteral("正确率")});
    RzDBGrid1->setColumnHidden(SubjectTypeId, true);
    RzDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RzDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    RzDBGrid1->verticalHeader()->setVisible(false);
    RzDBGrid1->horizontalHeader()->setStretchLastSection(true);
    RzDBGrid1->setColumnWidth(Title, 160);
    for (int c = Questions; c < Accuracy; ++c) {
        RzDBGrid1->setColumnWidth(c, 72);
    }

    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("pnlBottom"));
    bottom->setGeometry(0, kTopHeight + kGridHeight, kWidth, kBottomHeight);
    SpeedButton1 = new QPushButton(QStringLiteral("查看试卷答题情况"), bottom);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry((kWidth - 225) / 2, (kBottomHeight - 33) / 2, 225, 33);
    connect(SpeedButton1, &QPushButton::clicked, this, &TFrm_Knowledge::SpeedButton1Click);
}

void TFrm_Knowledge::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (parentWidget()) {
        move(parentWidget()->window()->geometry().center() - rect().center());
    } else {
        common::centreOnScreen(this);
    }
    FormShow();
}

void TFrm_Knowledge::FormShow() {
    RzDBGrid1->setRowCount(0);
    common::reportErrors([this] {
        const store::ResultSet r = db_.select(QStringLiteral(
            "select SUBJECT_TYPE_ID, SUBJECT_TYPE_TITLE, PROBLEM_TOTAL, RIGHT_TOTAL, SCORE_TOTAL, SCORE, "
            "ACCURACY from TBL_KNOWLEDGE_SCORE"));
        RzDBGrid1->setRowCount(static_cast<int>(r.rows.size()));
        int row = 0;
        for (const auto& values : r.rows) {
            const auto cell = [&](int column, const QString& text) {
                auto* item = new QTableWidgetItem(text);
                if (column != Title) {
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                }
                RzDBGrid1->setItem(row, column, item);
            };
            cell(SubjectTypeId, number(values.at(0)));
            cell(Title, values.at(1).toString());
            for (int c = Questions; c < Accuracy; ++c) {
                cell(c, number(values.at(c)));
            }
            // The format "0%": the stored percent, whole.
            cell(Accuracy, values.at(6).isNull()
                               ? QString()
                               : QString::number(qRound64(values.at(6).toDouble())) + QLatin1Char('%'));
            ++row;
        }
    });
}

void TFrm_Knowledge::SpeedButton1Click() {
    Q_EMIT answerSheetReviewRequested();
    accept();
}

void TFrm_Knowledge::imgCloseClick() {
    SpeedButton1Click();
}

} // namespace mockexam
