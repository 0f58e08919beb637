/*
 * Builds the fixed-size, frameless search dialog and passes its text and ticks to a
 * QuestionSearch. The header declares the CollectionStore member before the QuestionSearch that
 * holds a reference to it, so the store is built first. A find click runs the search and shows a
 * notice for every outcome except Done and NoKind. Both close controls reject, and finished() is
 * forwarded as searchClosed().
 */
#include "practice/UnitProblemSearch.h"

#include "common/FramelessWindow.h"
#include "common/PictureButton.h"
#include "common/Program.h"
#include "common/WindowBars.h"
#include "common/uMessageBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <limits>

namespace practice {

namespace {

constexpr int kWidth = 450;
constexpr int kHeight = 244;

// Returns the same pointer with its own type, so a widget can be created, named and placed in one
// expression.
template <class Widget> Widget* named(Widget* widget, const char* name, const QRect& place) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(place);
    return widget;
}

} // namespace

TFrm_Problem_Search::TFrm_Problem_Search(store::TDm_Sqlite& dm, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), store_(dm), search_(dm, store_) {
    setObjectName(QStringLiteral("Frm_Problem_Search"));
    setWindowTitle(QStringLiteral("试题查找"));
    setFixedSize(kWidth, kHeight);
    setWindowModality(Qt::ApplicationModal);
    const QString images = common::program().AppPath + QStringLiteral("images/");

    // The background label starts below the 34 px title bar and fills the rest of the 450 by 244
    // window.
    Image1 = named(new QLabel(this), "Image1", {0, 34, kWidth, kHeight - 34});
    Image1->setStyleSheet(QStringLiteral("background:#eef4fb;"));

    rzpnlTop = new common::DragBar(QStringLiteral("rzpnlTop"), 34, this);
    rzpnlTop->setGeometry(0, 0, kWidth, 34);
    imgTop = named(new QLabel(rzpnlTop), "imgTop", {0, 0, kWidth, 34});
    imgTop->setScaledContents(true);
    imgTop->setPixmap(QPixmap(images + QStringLiteral("ProblemTop.jpg")));
    // The image and caption on the drag bar ignore the mouse, so presses reach the bar and drag
    // the window.
    imgTop->setAttribute(Qt::WA_TransparentForMouseEvents);
    Label2 = named(new QLabel(QStringLiteral("试题查询"), rzpnlTop), "Label2", {11, 9, 200, 16});
    Label2->setStyleSheet(QStringLiteral("color:white;font-weight:bold;font-size:12px;"));
    Label2->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A 27 by 22 button set 6 px in from the right edge, at x 417.
    imgClose = named(new common::PictureButton(QStringLiteral("imgClose"), rzpnlTop), "imgClose",
                     {kWidth - 27 - 6, 6, 27, 22});
    imgClose->setPixmap(QPixmap(images + QStringLiteral("imgClose_1.png")));
    common::swapPicturesWithMouse(imgClose, QStringLiteral("_1.png"));

    Label1 = named(new QLabel(QStringLiteral("试题查找内容："), this), "Label1", {24, 57, 200, 20});
    // No length limit: the text box takes whatever is typed or pasted.
    Edit1 = named(new QLineEdit(this), "Edit1", {40, 96, 373, 24});
    // QLineEdit limits text to 32767 characters by default; int max lifts that limit.
    Edit1->setMaxLength(std::numeric_limits<int>::max());
    RadioProblem = named(new QCheckBox(QStringLiteral("单选题"), this), "RadioProblem", {64, 144, 100, 20});
    MultiProblem = named(new QCheckBox(QStringLiteral("多选题"), this), "MultiProblem", {183, 144, 100, 20});
    ReadProblem = named(new QCheckBox(QStringLiteral("阅读分析题"), this), "ReadProblem", {293, 144, 120, 20});
    Button1 = named(new QPushButton(QStringLiteral("查找试题"), this), "Button1", {221, 185, 79, 25});
    Button3 = named(new QPushButton(QStringLiteral("关闭查找"), this), "Button3", {315, 185, 75, 25});
    // Enter in the text box must not close the window through a default button.
    Button1->setAutoDefault(false);
    Button3->setAutoDefault(false);

    connect(Button1, &QPushButton::clicked, this, &TFrm_Problem_Search::Button1Click);
    connect(Button3, &QPushButton::clicked, this, &TFrm_Problem_Search::Button3Click);
    connect(imgClose, &common::PictureButton::clicked, this, &TFrm_Problem_Search::imgCloseClick);
    // Every way of closing (the two buttons, Escape) ends in finished().
    connect(this, &QDialog::finished, this, &TFrm_Problem_Search::searchClosed);
}

void TFrm_Problem_Search::showSearch() {
    // open() returns at once; the outcome reaches callers through finished() and so through
    // searchClosed().
    open();
}

void TFrm_Problem_Search::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred and emptied at every showing, not only the first, because the dialog is reused.
    common::centreOnScreen(this);
    FormShow();
}

void TFrm_Problem_Search::FormShow() {
    Edit1->clear();
    Edit1->setFocus();
}

SearchKinds TFrm_Problem_Search::tickedKinds() const {
    return {RadioProblem->isChecked(), MultiProblem->isChecked(), ReadProblem->isChecked()};
}

void TFrm_Problem_Search::Button1Click() {
    const SearchResult result = search_.run(Edit1->text(), tickedKinds());
    switch (result.outcome) {
    case SearchOutcome::NoKind:
        // The notice texts come from QuestionSearch::message. A missing kind gets a standard
        // message box titled with the window's title.
        QMessageBox::information(this, windowTitle(), QuestionSearch::message(result.outcome));
        break;
    case SearchOutcome::TooShort:
    case SearchOutcome::Failed:
        common::InfoDlg(QuestionSearch::message(result.outcome));
        break;
    case SearchOutcome::Done:
        break; // the window stays open without a word; the hits show once it is closed
    }
}

void TFrm_Problem_Search::Button3Click() {
    // reject() hides the dialog rather than deleting it, so the ticks survive to the next showing.
    reject();
}

void TFrm_Problem_Search::imgCloseClick() {
    reject();
}

} // namespace practice
