/*
 * Tests the PDF export of the collections lists from the stored list to the file on disk. A
 * generated bank of 200 questions is loaded into a test program folder and put into one list.
 * ListPrint turns that list into HTML, and PdfPrinter prints the HTML. The text is read back with
 * pdftotext and pdfinfo, then checked for order, answers, explanations and notes. Other cases feed
 * hostile markup, unwritable targets and an abandoned print, and two drive the export button of
 * the main window, with ExportAnswerer answering its modal windows. Each test calls openBank
 * first, and cleanup drops the database before the folder.
 */
#include "app/untMain.h"
#include "collections/CollectionStore.h"
#include "collections/CollectionsView.h"
#include "collections/ListPdfExport.h"
#include "collections/ListPrint.h"
#include "common/Program.h"
#include "pages/PdfPrinter.h"
#include "store/Connection.h"
#include "store/unt_DmQx.h"
#include "support/TestBank.h"
#include "support/WebTestMain.h"

#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>
#include <memory>

using collections::CollectionStore;
using collections::ListPrint;

namespace {

// Long enough for any print on a slow machine; a bound on waiting, not a speed check.
constexpr int kPrintWaitMs = 300000;

// Tree ids of the three chapters the questions hang in; the tree built in generatedBank puts them
// under chapter 10 with LEVEL_TYPE 1, 2 and 3.
constexpr qint64 kRadioChapter = 100;
constexpr qint64 kCheckChapter = 101;
constexpr qint64 kCaseChapter = 102;

// One question of the generated bank and where it hangs.
struct BankQuestion {
    // LEVEL_ID of the question's row; choice rows use it as their LEVEL_ID.
    qint64 levelId;
    // 1 for single choice, 2 for multiple choice, 3 for a case sub-question, as generatedBank sets
    // it.
    qint64 type;
    qint64 treeId;
    QString marker; // unique text in its stem
};

// 200 questions: 100 single choice, 60 multiple choice and 10 cases of 4 sub-questions. Every stem carries its marker
// (Q001...), every explanation E001..., every case text CASE01...; `stemFor` may add to a stem.
struct GeneratedBank {
    QByteArray json;
    QList<BankQuestion> questions;
};

// One counter n runs across all three kinds, so the markers go Q001–Q100 for single choice,
// Q101–Q160 for multiple choice and Q161–Q200 for case sub-questions; stemFor receives that same
// n.
GeneratedBank generatedBank(const std::function<QString(int)>& stemFor = {}) {
    GeneratedBank bank;
    QJsonArray tree{
        QJsonObject{{"TREE_ID", 1}, {"ICO_TREE_ID", -1}, {"TREE_TITLE", "药学"}, {"LEVEL_TYPE", 0}},
        QJsonObject{{"TREE_ID", 10}, {"ICO_TREE_ID", 1}, {"TREE_TITLE", "药理学"}, {"LEVEL_TYPE", 0}},
        QJsonObject{{"TREE_ID", kRadioChapter}, {"ICO_TREE_ID", 10}, {"TREE_TITLE", "单选"}, {"LEVEL_TYPE", 1}},
        QJsonObject{{"TREE_ID", kCheckChapter}, {"ICO_TREE_ID", 10}, {"TREE_TITLE", "多选"}, {"LEVEL_TYPE", 2}},
        QJsonObject{{"TREE_ID", kCaseChapter}, {"ICO_TREE_ID", 10}, {"TREE_TITLE", "病例"}, {"LEVEL_TYPE", 3}}};
    // Each question table goes with a choice table; the case texts and their sub-questions share
    // the ALL tables.
    QJsonArray radio, radioChoices, check, checkChoices, all, allChoices;
    int n = 0;
    // The marker is n padded to three digits (7 gives Q007), and any stemFor text is appended
    // after it.
    auto stem = [&](int number) -> QString {
        const QString marker = QStringLiteral("Q%1").arg(number, 3, 10, QLatin1Char('0'));
        return QStringLiteral("题干%1 下列哪项正确").arg(marker) + (stemFor ? stemFor(number) : QString());
    };
    auto explain = [](int number) -> QString { return QStringLiteral("解析E%1").arg(number, 3, 10, QLatin1Char('0')); };
    // Adds choices A to E with QUESTION_ID = levelId * 10 + letter offset, e.g. level 1001, choice
    // C gives 10012; IF_RIGHT is 1 for each letter found in `right`.
    auto choicesOf = [](QJsonArray& out, qint64 levelId, const QString& right) {
        for (const QString& letter : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                      QStringLiteral("D"), QStringLiteral("E")}) {
            out.append(QJsonObject{{"QUESTION_ID", levelId * 10 + letter[0].unicode() - 'A'},
                                   {"LEVEL_ID", levelId},
                                   {"QUESTION_CODE", letter},
                                   {"QUESTION_VALUE", QString("选项" + letter)},
                                   {"IF_RIGHT", right.contains(letter) ? 1 : 0}});
        }
    };
    // Single choice ids 1001–1100, with C right in each.
    for (int i = 1; i <= 100; ++i) {
        const qint64 id = 1000 + i;
        ++n;
        radio.append(QJsonObject{{"LEVEL_ID", id},
                                 {"TREE_ID", kRadioChapter},
                                 {"LEVEL_CODE", i},
                                 {"LEVEL_VALUE", stem(n)},
                                 {"EXPLAIN_VALUE", explain(n)},
                                 {"config_id", 1}});
        choicesOf(radioChoices, id, QStringLiteral("C"));
        // The marker is rebuilt from n exactly as stem() builds it, so the tests can search the
        // PDF for it.
        bank.questions.append({id, 1, kRadioChapter, QStringLiteral("Q%1").arg(n, 3, 10, QLatin1Char('0'))});
    }
    // Multiple choice ids 2001–2060, with A, B and D right.
    for (int i = 1; i <= 60; ++i) {
        const qint64 id = 2000 + i;
        ++n;
        check.append(QJsonObject{{"LEVEL_ID", id},
                                 {"TREE_ID", kCheckChapter},
                                 {"LEVEL_CODE", i},
                                 {"LEVEL_VALUE", stem(n)},
                                 {"EXPLAIN_VALUE", explain(n)},
                                 {"config_id", 1}});
        choicesOf(checkChoices, id, QStringLiteral("ABD"));
        bank.questions.append({id, 2, kCheckChapter, QStringLiteral("Q%1").arg(n, 3, 10, QLatin1Char('0'))});
    }
    for (int c = 1; c <= 10; ++c) {
        // Case texts get ids 3010, 3020 … 3100 and UPPER_LEVEL_ID -1. Their four sub-questions
        // take caseId + 1 to 4 (3011–3014 for the first case) and point back to it. The case texts
        // have no choices and no entry in bank.questions.
        const qint64 caseId = 3000 + c * 10;
        all.append(
            QJsonObject{{"LEVEL_ID", caseId},
                        {"TREE_ID", kCaseChapter},
                        {"UPPER_LEVEL_ID", -1},
                        {"level_type", 0},
                        {"LEVEL_CODE", c},
                        {"LEVEL_VALUE", QString(QStringLiteral("病例CASE%1 患者男").arg(c, 2, 10, QLatin1Char('0')))},
                        {"EXPLAIN_VALUE", "略"},
                        {"config_id", 1}});
        for (int s = 1; s <= 4; ++s) {
            const qint64 id = caseId + s;
            ++n;
            all.append(QJsonObject{{"LEVEL_ID", id},
                                   {"TREE_ID", kCaseChapter},
                                   {"UPPER_LEVEL_ID", caseId},
                                   {"level_type", 0},
                                   {"LEVEL_CODE", (c - 1) * 4 + s},
                                   {"LEVEL_VALUE", stem(n)},
                                   {"EXPLAIN_VALUE", explain(n)},
                                   {"config_id", 1}});
            choicesOf(allChoices, id, QStringLiteral("B"));
            bank.questions.append({id, 3, kCaseChapter, QStringLiteral("Q%1").arg(n, 3, 10, QLatin1Char('0'))});
        }
    }
    // The table names are the keys of one compact JSON object, which openBank hands to
    // TestProgramFolder.
    bank.json = QJsonDocument(QJsonObject{{"ICOM_QUESTION_TREE_TABLE", tree},
                                          {"ICOM_RADIO_LEVEL_TABLE", radio},
                                          {"ICOM_RADIO_QUESTION_TABLE", radioChoices},
                                          {"ICOM_CHECK_LEVEL_TABLE", check},
                                          {"ICOM_CHECK_QUESTION_TABLE", checkChoices},
                                          {"ICOM_ALL_LEVEL_TABLE", all},
                                          {"ICOM_ALL_QUESTION_TABLE", allChoices}})
                    .toJson(QJsonDocument::Compact);
    return bank;
}

// Puts every question into `list`; notes get a text naming the question.
void collectAll(store::TDm_Sqlite& dm, const QList<BankQuestion>& questions, store::FunctionType list) {
    // All saves run inside one transaction, committed once after the loop.
    store::Transaction transaction(dm.connection());
    CollectionStore store(dm);
    for (const BankQuestion& q : questions) {
        switch (list) {
        case store::Note:
            // The note for Q007 reads 笔记N007 plus a second line; listPrintsEveryQuestion searches
            // for that text.
            store.SaveNote({q.levelId, q.type, q.treeId}, QString("笔记N" + q.marker.mid(1) + "\n第二行"));
            break;
        case store::WrongAnswer:
            store.AddWrongAnswer(q.levelId, q.type, q.treeId);
            break;
        // Favourite and any other list type land here.
        default:
            store.AddFavourite({q.levelId, q.type, q.treeId});
            break;
        }
    }
    transaction.commit();
}

// The PDF's text as pdftotext reads it.
QString pdfText(const QString& path) {
    // Writes the text to stdout ("-"). An empty string comes back if pdftotext does not finish
    // within 120 s or exits non-zero, so callers check for empty.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Reads the "Pages:" line of pdfinfo; 0 when it is not found, which fails the callers' page check.
int pdfPages(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(60000);
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(p.readAll()));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// Prints and waits for the outcome; the error text when it failed.
struct PrintOutcome {
    // True only when exactly one finished signal arrived within the wait.
    bool finished = false;
    bool ok = false;
    QString error;
};
// The spy is attached before print() so the printer's finished signal is recorded. The signal's
// first argument gives ok and its second the error text.
PrintOutcome printToFile(const QString& appPath, const QString& html, const QString& path) {
    pages::PdfPrinter printer(appPath);
    QSignalSpy spy(&printer, &pages::PdfPrinter::finished);
    printer.print(html, path);
    PrintOutcome outcome;
    outcome.finished = spy.wait(kPrintWaitMs);
    if (outcome.finished) {
        outcome.ok = spy.at(0).at(0).toBool();
        outcome.error = spy.at(0).at(1).toString();
    }
    // Exactly one outcome.
    QTest::qWait(50);
    // A second finished signal during those extra 50 ms marks the outcome unfinished, so a doubled
    // report fails the callers' finished check.
    if (spy.size() != 1) {
        outcome.finished = false;
    }
    return outcome;
}

// Answers the modal windows of an export as the user would: the save dialog with the next file name, the program's
// notices with Enter (their texts kept). The busy bar is left alone.
class ExportAnswerer : public QObject {
public:
    // The 20 ms timer fires from whatever event loop is running, including the loops of the
    // export's own modal dialogs.
    ExportAnswerer() {
        connect(&timer_, &QTimer::timeout, this, &ExportAnswerer::poll);
        timer_.start(20);
    }
    // Names to type into save dialogs, taken from the front; when none is left, the dialog is
    // rejected.
    QStringList files;
    QStringList notices;
    // Number of file dialogs seen, rejected ones included.
    int dialogs = 0;

private:
    // A window stays the active modal one until it closes, so handled_ makes sure each is answered
    // only once.
    void poll() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || handled_.contains(w)) {
            return;
        }
        if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
            handled_.append(w);
            ++dialogs;
            // The widget-based QFileDialog names its name field fileNameEdit; its text at this
            // point is the name the program proposed.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            proposed = name->text();
            if (files.isEmpty()) {
                dialog->reject();
                return;
            }
            // Typed whole, as a user may: the folder the dialog shows does not matter.
            name->setText(files.takeFirst());
            QMetaObject::invokeMethod(dialog, "accept");
        } else if (w->objectName() == QLatin1String("FrmMessageBox")) {
            handled_.append(w);
            notices << w->findChild<QLabel*>(QStringLiteral("lblText"))->text();
            QTest::keyClick(w, Qt::Key_Return);
        }
    }

public:
    // The proposed name from the most recent file dialog.
    QString proposed;

private:
    QTimer timer_;
    // QPointer entries become null once their widget is deleted.
    QList<QPointer<QWidget>> handled_;
};

} // namespace

// The printable PDF of a collections list: built by the web engine from the list's rows, every question with its
// answer and explanation in the text, bank text printed as text, and a file that appears whole or not at all.
class TestPdfExport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void listPrintsEveryQuestion_data();
    void listPrintsEveryQuestion();
    void hostileTextPrintsAsText();
    void unwritableTargetLeavesNoFile_data();
    void unwritableTargetLeavesNoFile();
    void abandonedPrintKeepsTheOldFile();
    void exportFromTheView();
    void emptyListWritesNothing();

private:
    void openBank(const QByteArray& json);
    // Holds the bank for one test; replaced by openBank and dropped by cleanup.
    std::unique_ptr<testsupport::TestProgramFolder> folder_;
    std::unique_ptr<store::TDm_Sqlite> dm_;
    // Shared by all tests of the run, so each test writes under its own file name.
    QTemporaryDir out_;
};

// The folder is made and its pictures copied before the global AppPath is set and the database
// opened there. Code reading common::program() then sees this test's folder.
void TestPdfExport::openBank(const QByteArray& json) {
    folder_ = std::make_unique<testsupport::TestProgramFolder>(json);
    folder_->copyPictures();
    common::program().AppPath = folder_->appPath();
    dm_ = std::make_unique<store::TDm_Sqlite>();
    dm_->open(folder_->appPath());
}

// The database is closed before its folder is removed.
void TestPdfExport::cleanup() {
    dm_.reset();
    folder_.reset();
}

// The list type travels as int and is cast back to store::FunctionType.
void TestPdfExport::listPrintsEveryQuestion_data() {
    QTest::addColumn<int>("list");
    QTest::newRow("favourites") << int(store::Favourite);
    QTest::newRow("notes") << int(store::Note);
    QTest::newRow("wrong answers") << int(store::WrongAnswer);
}

void TestPdfExport::listPrintsEveryQuestion() {
    QFETCH(int, list);
    const GeneratedBank bank = generatedBank();
    openBank(bank.json);
    collectAll(*dm_, bank.questions, store::FunctionType(list));

    // 200 is 100 + 60 + 40 sub-questions; the ten case texts are not counted.
    const ListPrint::Document doc = ListPrint(*dm_).build(store::FunctionType(list), folder_->appPath(), {});
    QCOMPARE(doc.questions, 200);
    const QString path = out_.filePath(QStringLiteral("list%1.pdf").arg(list));
    const PrintOutcome outcome = printToFile(folder_->appPath(), doc.html, path);
    QVERIFY(outcome.finished);
    QVERIFY2(outcome.ok, qPrintable(outcome.error));

    const QString text = pdfText(path);
    QVERIFY(!text.isEmpty());
    // Each question once, in the tree's order, with its explanation and its right answer right after it.
    qsizetype from = 0;
    // Setting from to the last position means each marker must come after the one before. The
    // count check rules out repeats.
    for (int n = 1; n <= 200; ++n) {
        const QString marker = QStringLiteral("Q%1").arg(n, 3, 10, QLatin1Char('0'));
        const qsizetype at = text.indexOf(marker, from);
        QVERIFY2(at >= 0, qPrintable(marker + " missing or out of order"));
        QCOMPARE(text.count(marker), 1);
        const qsizetype explained = text.indexOf(QStringLiteral("E%1").arg(n, 3, 10, QLatin1Char('0')), at);
        QVERIFY2(explained > at, qPrintable(marker + " has no explanation"));
        // Answers follow the ranges set in generatedBank: C for 1–100, ABD for 101–160, B for
        // 161–200. Each answer must lie between its marker and its explanation.
        const QString answer = n <= 100   ? QStringLiteral("正确答案：C")
                               : n <= 160 ? QStringLiteral("正确答案：ABD")
                                          : QStringLiteral("正确答案：B");
        const qsizetype answered = text.indexOf(answer, at);
        QVERIFY2(answered > at && answered < explained, qPrintable(marker + " has no right answer"));
        // Only the notes list prints notes, each after its question's explanation.
        if (list == store::Note) {
            const qsizetype noted = text.indexOf(QStringLiteral("笔记N%1").arg(n, 3, 10, QLatin1Char('0')), at);
            QVERIFY2(noted > explained, qPrintable(marker + " has no note"));
        }
        from = at;
    }
    for (int c = 1; c <= 10; ++c) {
        QVERIFY(text.contains(QStringLiteral("CASE%1").arg(c, 2, 10, QLatin1Char('0'))));
    }
    // Each of the 200 questions has exactly one choice E.
    QCOMPARE(text.count(QStringLiteral("选项E")), 200);
    // No button captions: nothing in the printout asks to be clicked.
    QVERIFY(!text.contains(QStringLiteral("显示答案")));
    QVERIFY(!text.contains(QStringLiteral("收藏本题")));
    // 200 questions are expected to span more than one page.
    QVERIFY(pdfPages(path) > 1);
}

void TestPdfExport::hostileTextPrintsAsText() {
    // Stems that try to run, to reach the page's own markup or to link to command addresses, and text that no GBK
    // page could hold.
    const QStringList hostile{
        QStringLiteral("前<script>document.write('EXECUTED1')</script>后"),
        QStringLiteral("<img src=x onerror=\"document.body.innerHTML='EXECUTED2'\">图"),
        QStringLiteral("<table><tr><td>未闭合的表格"),
        QStringLiteral("</div></div></body></html>闭合之后"),
        QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt;"),
        QStringLiteral("<a href=\"http://ctfk1001\">收藏链接</a><a href=\"javascript:alert(1)\">脚本链接</a>"
                       "<a href=\"http://example.org/kept\">网页链接</a>"),
        QStringLiteral("<style>body{display:none}</style><svg onload=\"alert(1)\"><text>SVG</text></svg>样式"),
        QStringLiteral("한국어 𠮷野家 ÄÖÜ"),
        QStringLiteral("<iframe src=\"http://ctfk1001\"></iframe><object data=x></object>框架"),
    };
    // The first nine stems get the hostile strings (n starts at 1), and only the first 20
    // questions, all single choice, are noted.
    const GeneratedBank bank = generatedBank([&](int n) { return n <= hostile.size() ? hostile[n - 1] : QString(); });
    openBank(bank.json);
    collectAll(*dm_, bank.questions.mid(0, 20), store::Note);
    {
        // The user's own note is plain text, markup and all.
        CollectionStore store(*dm_);
        // Q001 already has a note from collectAll; this one is saved over the same key with markup
        // in it.
        store.SaveNote({bank.questions[0].levelId, 1, kRadioChapter},
                       QStringLiteral("<b>不是粗体</b><script>document.write('EXECUTED3')</script>"));
    }
    const ListPrint::Document doc = ListPrint(*dm_).build(store::Note, folder_->appPath(), {});
    // Still 20: the extra note adds no question.
    QCOMPARE(doc.questions, 20);
    const QString path = out_.filePath(QStringLiteral("hostile.pdf"));
    const PrintOutcome outcome = printToFile(folder_->appPath(), doc.html, path);
    QVERIFY2(outcome.ok, qPrintable(outcome.error));

    const QString text = pdfText(path);
    QVERIFY(!text.contains(QStringLiteral("EXECUTED1")));
    QVERIFY(!text.contains(QStringLiteral("EXECUTED2")));
    // The entity-escaped stem is expected as the literal text "<script>alert(1)</script>". The
    // markup note is expected exactly as typed.
    for (const QString& shown :
         {QStringLiteral("前"), QStringLiteral("后"), QStringLiteral("未闭合的表格"), QStringLiteral("闭合之后"),
          QStringLiteral("<script>alert(1)</script>"), QStringLiteral("收藏链接"), QStringLiteral("样式"),
          QStringLiteral("한국어"), QStringLiteral("𠮷野家"), QStringLiteral("ÄÖÜ"), QStringLiteral("框架"),
          QStringLiteral("<b>不是粗体</b><script>document.write('EXECUTED3')</script>")}) {
        QVERIFY2(text.contains(shown), qPrintable(shown));
    }
    // Markup that never closes or closes too much swallows none of the questions after it.
    for (int n = 1; n <= 20; ++n) {
        QVERIFY2(text.contains(QStringLiteral("Q%1").arg(n, 3, 10, QLatin1Char('0'))), qPrintable(QString::number(n)));
    }
    // No link in the file leads to a command or a script.
    QFile pdf(path);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // Link targets do not appear in pdftotext's output, so the raw bytes of the file are searched.
    // The plain web link is required, while the command host and any script link are forbidden.
    const QByteArray bytes = pdf.readAll();
    QVERIFY(bytes.contains("example.org/kept")); // links are there to be seen
    QVERIFY(!bytes.contains("ctfk"));
    QVERIFY(!bytes.contains("javascript"));
}

// Targets are relative to a fresh temporary folder made by the test.
void TestPdfExport::unwritableTargetLeavesNoFile_data() {
    QTest::addColumn<QString>("target");
    // Root may write into any folder: folders that cannot be made stand for the unwritable one.
    QTest::newRow("folder missing") << QStringLiteral("missing/list.pdf");
    QTest::newRow("folder is a file") << QStringLiteral("plain.txt/list.pdf");
    QTest::newRow("target is a folder") << QStringLiteral("taken.pdf");
}

void TestPdfExport::unwritableTargetLeavesNoFile() {
    QFETCH(QString, target);
    // No bank is needed; openBank only gives the printer an app path.
    openBank({});
    QTemporaryDir dir;
    {
        QFile plain(dir.filePath(QStringLiteral("plain.txt")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.write("kept");
    }
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("taken.pdf")));
    // The listing includes plain.txt and the folder taken.pdf. After the failure it must match
    // exactly: no partial or temporary file, and both left as they were.
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    const PrintOutcome outcome =
        printToFile(folder_->appPath(), QStringLiteral("<html><body><p>内容</p></body></html>"), dir.filePath(target));
    QVERIFY(outcome.finished);
    QVERIFY(!outcome.ok);
    QVERIFY(!outcome.error.isEmpty());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("taken.pdf"))).isDir());
    QFile plain(dir.filePath(QStringLiteral("plain.txt")));
    QVERIFY(plain.open(QIODevice::ReadOnly));
    QCOMPARE(plain.readAll(), QByteArray("kept"));
}

// A print given up half way (the export cancelled, the program closing) leaves the file that was there as it was
// and nothing beside it.
void TestPdfExport::abandonedPrintKeepsTheOldFile() {
    // The printer is destroyed at the end of the inner block while still busy. Only list.pdf may
    // remain, still holding "old".
    openBank({});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.pdf"));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    {
        pages::PdfPrinter printer(folder_->appPath());
        printer.print(QStringLiteral("<html><body><p>内容</p></body></html>"), path);
        QVERIFY(printer.isBusy());
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("list.pdf")});
    QFile old(path);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old"));
}

// Through the button: the proposed name, ".pdf" added to a name without it, the busy export and its notices; then a
// folder that cannot be written, reported, with no file.
void TestPdfExport::exportFromTheView() {
    // Q001–Q030 become favourites, so the export must report 30 questions and contain Q030.
    const GeneratedBank bank = generatedBank();
    openBank(bank.json);
    collectAll(*dm_, bank.questions.mid(0, 30), store::Favourite);
    app::TFrm_Main main(3600000);
    main.attachData(*dm_);
    main.show();
    // Img_MySCClick is called before collectionsView() is read, and the export button must then be
    // visible.
    main.Img_MySCClick();
    collections::CollectionsView* view = main.collectionsView();
    QVERIFY(view->btnExportPdf->isVisible());

    // The answerer must exist before the click, since the click opens the modal save dialog.
    ExportAnswerer answerer;
    // The chosen name has no extension; the export is expected to write it with ".pdf" added, and
    // nothing under the bare name.
    const QString chosen = out_.filePath(QStringLiteral("我的导出"));
    answerer.files << chosen;
    view->btnExportPdf->click();
    QTRY_COMPARE_WITH_TIMEOUT(answerer.notices.size(), 1, kPrintWaitMs);
    QVERIFY(answerer.proposed.startsWith(QStringLiteral("我的收藏")));
    QVERIFY(answerer.proposed.endsWith(QStringLiteral(".pdf")));
    QVERIFY2(answerer.notices[0].contains(QStringLiteral("已导出 30 道题")), qPrintable(answerer.notices[0]));
    QVERIFY2(QFileInfo::exists(chosen + QStringLiteral(".pdf")), qPrintable(answerer.notices[0]));
    QVERIFY(!QFileInfo::exists(chosen));
    QVERIFY(pdfText(chosen + QStringLiteral(".pdf")).contains(QStringLiteral("Q030")));

    // A file inside a folder that does not exist. The export must report 导出PDF失败 and must not
    // create the folder.
    const QString blocked = out_.filePath(QStringLiteral("nofolder/导出.pdf"));
    answerer.files << blocked;
    view->btnExportPdf->click();
    QTRY_COMPARE_WITH_TIMEOUT(answerer.notices.size(), 2, kPrintWaitMs);
    QVERIFY2(answerer.notices[1].startsWith(QStringLiteral("导出PDF失败")), qPrintable(answerer.notices[1]));
    QVERIFY(!QFileInfo::exists(out_.filePath(QStringLiteral("nofolder"))));
    // The export object must end up not running after the failure.
    QTRY_VERIFY(!view->pdfExport()->isRunning());
}

void TestPdfExport::emptyListWritesNothing() {
    // An empty bank, so the list shown by Img_ErrorProblemClick has nothing to export.
    openBank({});
    app::TFrm_Main main(3600000);
    main.attachData(*dm_);
    main.show();
    ExportAnswerer answerer;
    main.Img_ErrorProblemClick();
    const QStringList before = QDir(out_.path()).entryList(QDir::Files);
    main.collectionsView()->btnExportPdf->click();
    QTRY_COMPARE(answerer.notices.size(), 1);
    QCOMPARE(answerer.notices[0], QStringLiteral("当前列表中没有可导出的试题！"));
    // The notice must come without any save dialog, and no file may appear in out_.
    QCOMPARE(answerer.dialogs, 0);
    QCOMPARE(QDir(out_.path()).entryList(QDir::Files), before);
}

WEB_TEST_MAIN(TestPdfExport)
#include "tst_pdf_export.moc"
