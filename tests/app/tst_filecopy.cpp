/*
 * Drives the backup and restore windows end to end, each test on a program folder of its own. It
 * checks the notices the windows show, the bytes of the files they copy, and what the main window
 * shows afterwards. Each test starts the program through startOn, which fixes the backup window's
 * clock so the proposed backup name is predictable; cleanup destroys the Startup after each test.
 * Modal boxes are answered by ModalAnswer objects made before the call that shows them, with
 * readNotice and chooseFile building answers for the program's notice box and for a file dialog.
 * Windows are reached either by calling their click handlers directly or through main window
 * picture buttons, which show them modally.
 */
#include "app/Startup.h"
#include "app/UnitdataBak.h"
#include "app/UnitdataHuif.h"
#include "app/untMain.h"
#include "common/PictureButton.h"
#include "common/QueryTreeView.h"
#include "practice/UntProblem.h"
#include "store/Connection.h"
#include "store/unt_DmQx.h"
#include "support/ModalAnswer.h"
#include "support/TestBank.h"
#include "support/WebTestMain.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>
#include <optional>

using namespace app;

namespace {

// Timings handed to every Startup this file creates.
const Timings kFast{50, 60'000};
// Time returned by the backup window's clock once startOn fixes it; the name proposed in
// backupWindow is kPrefix followed by this day written as eight digits, year first.
const QDateTime kNow(QDate(2026, 5, 20), QTime(10, 0));
// Start of the name the backup window proposes; the backups restored here all carry it, while
// restoreWindowChecksTheName shows a file named otherwise is refused.
const QString kPrefix = QStringLiteral("明途学典医药软件数据备份");

// Whole contents of the file, or an empty array when it cannot be opened, so a missing file
// compares equal to an empty one.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers the program's notice box and hands back its text.
std::function<void(QWidget*)> readNotice(QString& text) {
    // The lambda keeps a reference to text, so the caller's string must outlive the answer; it
    // reads the label lblText and emits imgYes's clicked signal directly rather than sending mouse
    // events.
    return [&text](QWidget* box) {
        text = box->findChild<QLabel*>("lblText")->text();
        box->findChild<common::PictureButton*>("imgYes")->clicked();
    };
}

// Answers a file dialog with `path`.
std::function<void(QWidget*)> chooseFile(const QString& path, QString* proposed = nullptr) {
    // When proposed is given it receives the name the dialog offered before it is replaced, so the
    // test can check the suggested file name.
    return [path, proposed](QWidget* box) {
        auto* dialog = qobject_cast<QFileDialog*>(box);
        // QVERIFY here returns only from the lambda: the failure is recorded and the box is left
        // unanswered.
        QVERIFY(dialog);
        if (proposed) {
            *proposed = dialog->findChild<QLineEdit*>("fileNameEdit")->text();
        }
        // As the user does: the folder, then the name typed into the dialog's name box, then its accept.
        dialog->setDirectory(QFileInfo(path).absolutePath());
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(QFileInfo(path).fileName());
        static_cast<QDialog*>(dialog)->accept();
    };
}

// Opens the bank directly with the program's key and retitles every row whose ICO_TREE_ID is -1;
// tests use the title to tell a backup from the working bank.
void renameFirstSection(const QString& bankPath, const QString& title) {
    store::Connection db;
    db.open(bankPath, store::TDm_Sqlite::kEncryptionKey);
    db.execute("update ICOM_QUESTION_TREE_TABLE set TREE_TITLE=? where ICO_TREE_ID=-1", {title});
}

// First-column texts of the QueryTreeView with that object name, in the order nodesInTreeOrder
// gives them.
QStringList treeCaptions(QWidget* main, const char* tree) {
    QStringList captions;
    for (QTreeWidgetItem* node : main->findChild<common::QueryTreeView*>(tree)->nodesInTreeOrder()) {
        captions << node->text(0);
    }
    return captions;
}

} // namespace

// startup_ holds the program for the current test; cleanup resets it after each test so the next
// one starts a fresh program.
class TestFileCopy : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { startup_.reset(); }

    void backupWindow();
    void restoreWindowChecksTheName();
    void restoreShowsTheRestoredTrees();
    void failedRestoreKeepsTheWorkingBank();

private:
    Startup* startOn(const testsupport::TestProgramFolder& folder);
    std::unique_ptr<Startup> startup_;
};

// Pictures are copied before Startup is made, and the quit action is replaced with one that does
// nothing so the test process is not ended. The clock is fixed only after start, so it applies to
// backups made afterwards.
Startup* TestFileCopy::startOn(const testsupport::TestProgramFolder& folder) {
    folder.copyPictures();
    startup_ = std::make_unique<Startup>(folder.appPath(), kFast);
    startup_->setQuit([] {});
    startup_->start();
    startup_->Frm_data_bak()->setClock([] { return kNow; });
    return startup_.get();
}

// Checks the backup window's title and size, the notice when no path is chosen, and two backups
// made through the two main window buttons that open it.
void TestFileCopy::backupWindow() {
    testsupport::TestProgramFolder folder;
    Startup* s = startOn(folder);
    QTRY_VERIFY(s->Frm_Main()->isVisible());
    TFrm_data_bak* window = s->Frm_data_bak();
    QCOMPARE(window->windowTitle(), QString("数据备份"));
    QCOMPARE(window->size(), QSize(400, 200));
    // A practice window stays open beside the backup.
    auto* practice = new practice::TFrm_Problem(*s->Dm_Sqlite(), practice::ChapterContext{});
    practice->setAttribute(Qt::WA_DeleteOnClose);
    practice->show();

    QString notice;
    {
        // Pressing the start button with no path chosen gives a notice instead of a copy.
        testsupport::ModalAnswer answer(readNotice(notice));
        window->SpeedButton2Click();
    }
    QCOMPARE(notice, QString("请选择备份路径！"));

    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(kPrefix + "20260520");
    for (int round = 0; round < 2; ++round) {
        // The second round chooses the file the first one wrote: it is overwritten.
        QString proposed;
        {
            testsupport::ModalAnswer answer(chooseFile(target, &proposed));
            window->SpeedButton1Click();
        }
        QCOMPARE(proposed, kPrefix + "20260520");
        // The chosen path is shown in the edit with native separators.
        QCOMPARE(window->findChild<QLineEdit*>("Edit1")->text(), QDir::toNativeSeparators(target));
        // Changing the working bank each round means the byte comparison after the copy proves the
        // second backup really replaced the first file.
        s->Dm_Sqlite()->connection().execute("update TBL_SETDATE set KAOSDATE=?", {QString::number(round)});
        s->Dm_Sqlite()->connection().execute("insert into TBL_SETDATE (id, KAOSDATE) values (1, ?)",
                                             {QString::number(round)});
        // The window runs modally, so this answer runs while the main window's button is still
        // being handled; it presses the backup button and answers the notice inside that loop.
        testsupport::ModalAnswer opened([&](QWidget* w) {
            QCOMPARE(w, window);
            testsupport::ModalAnswer done(readNotice(notice));
            window->findChild<QPushButton*>("SpeedButton2")->click();
            QVERIFY(done.answered());
        });
        // Image1 in the first round and Image17 in the second: both open the same backup window.
        s->Frm_Main()->findChild<common::PictureButton*>(round == 0 ? "Image1" : "Image17")->clicked();
        QCOMPARE(notice, QString("备份成功！"));
        // A successful backup closes the window.
        QVERIFY(!window->isVisible());
        QCOMPARE(fileBytes(target), fileBytes(folder.bankPath()));
    }
    // Overwriting leaves a single file in the folder rather than adding a second.
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files).size(), 1);
    QVERIFY(practice->isVisible());
    practice->close();
}

// Checks the restore window's title and its refusals: no path, a file without kPrefix in its name,
// and a path typed by hand, none of which change the bank or close its connection.
void TestFileCopy::restoreWindowChecksTheName() {
    testsupport::TestProgramFolder folder;
    Startup* s = startOn(folder);
    QTRY_VERIFY(s->Frm_Main()->isVisible());
    TFrm_data_huiF* window = s->Frm_data_huiF();
    QCOMPARE(window->windowTitle(), QString("数据还原"));
    auto* edit = window->findChild<QLineEdit*>("Edit1");
    const QByteArray before = fileBytes(folder.bankPath());

    QString notice;
    {
        testsupport::ModalAnswer answer(readNotice(notice));
        window->SpeedButton2Click();
    }
    QCOMPARE(notice, QString("请选择恢复路径！"));

    QTemporaryDir elsewhere;
    const QString unnamed = elsewhere.filePath("mybank.db3");
    // A valid copy of the bank under another name, so only its name can cause the refusal.
    QVERIFY(QFile::copy(folder.bankPath(), unnamed));
    // Text put into the box directly, to see that a refused choice does not replace it and that
    // typed text is never restored.
    edit->setText("typed by hand");
    {
        // The notice comes after the file dialog: its answer is made ready once the dialog is answered.
        std::optional<testsupport::ModalAnswer> refused;
        testsupport::ModalAnswer dialog([&](QWidget* box) {
            refused.emplace(readNotice(notice));
            chooseFile(unnamed)(box);
        });
        window->SpeedButton1Click();
        // refused is set only inside the dialog's answer, so this also proves the file dialog
        // appeared.
        QVERIFY(refused && refused->answered());
    }
    QCOMPARE(notice, QString("请恢复您备份的文件！"));
    QCOMPARE(edit->text(), QString("typed by hand"));

    // Typed text is not a source: nothing chosen, nothing restored.
    {
        testsupport::ModalAnswer answer(readNotice(notice));
        window->SpeedButton2Click();
    }
    QCOMPARE(notice, QString("恢复失败，请重试!"));
    // The working bank keeps its exact bytes and its connection stays open.
    QCOMPARE(fileBytes(folder.bankPath()), before);
    QVERIFY(s->Dm_Sqlite()->connection().isOpen());
}

// The backup and the working bank get different first-section titles before start, so the tree
// captions show which file the program reads after the restore.
void TestFileCopy::restoreShowsTheRestoredTrees() {
    testsupport::TestProgramFolder folder;
    QTemporaryDir elsewhere;
    const QString backup = elsewhere.filePath(kPrefix + "20260101");
    renameFirstSection(folder.bankPath(), "备份中的药学");
    // Copied while the title is the backup's one; the working bank is renamed afterwards.
    QVERIFY(QFile::copy(folder.bankPath(), backup));
    renameFirstSection(folder.bankPath(), "当前的药学");

    Startup* s = startOn(folder);
    TFrm_Main* main = s->Frm_Main();
    QTRY_VERIFY(main->isVisible());
    // Opening the question bank view fills dxDBTreeView2 from the working bank.
    main->Img_KaoSTKClick();
    QVERIFY(treeCaptions(main, "dxDBTreeView2").contains("当前的药学"));

    QString notice;
    // The restore window is shown modally by Image12; this answer chooses the backup and presses
    // restore inside that modal loop.
    testsupport::ModalAnswer opened([&](QWidget* w) {
        auto* window = static_cast<TFrm_data_huiF*>(w);
        {
            testsupport::ModalAnswer dialog(chooseFile(backup));
            window->SpeedButton1Click();
        }
        testsupport::ModalAnswer done(readNotice(notice));
        window->findChild<QPushButton*>("SpeedButton2")->click();
        QVERIFY(done.answered());
    });
    main->findChild<common::PictureButton*>("Image12")->clicked();
    QCOMPARE(notice, QString("成功恢复数据！"));
    QVERIFY(!s->Frm_data_huiF()->isVisible());
    // The working bank now equals the backup and the trees were reloaded from it without a
    // restart: the old title is gone and dxDBTreeView1 is filled too.
    QCOMPARE(fileBytes(folder.bankPath()), fileBytes(backup));
    const QStringList captions = treeCaptions(main, "dxDBTreeView2");
    QVERIFY2(captions.contains("备份中的药学"), qPrintable(captions.join(',')));
    QVERIFY(!captions.contains("当前的药学"));
    QVERIFY(!treeCaptions(main, "dxDBTreeView1").isEmpty());
    // The window keeps its file for the next showing.
    QCOMPARE(s->Frm_data_huiF()->findChild<QLineEdit*>("Edit1")->text(), QDir::toNativeSeparators(backup));
}

// A backup that is named correctly but incomplete must be refused: the bank keeps its bytes, its
// connection and its loaded tree query, and the failure is written to the day's log file.
void TestFileCopy::failedRestoreKeepsTheWorkingBank() {
    testsupport::TestProgramFolder folder;
    QTemporaryDir elsewhere;
    const QString cut = elsewhere.filePath(kPrefix + "cut");
    const QByteArray before = fileBytes(folder.bankPath());
    {
        QFile file(cut);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Keeps only the first third of the bank, so the file is named like a backup but is
        // incomplete.
        file.write(before.left(before.size() / 3));
    }
    Startup* s = startOn(folder);
    QTRY_VERIFY(s->Frm_Main()->isVisible());
    TFrm_data_huiF* window = s->Frm_data_huiF();
    QString notice;
    {
        testsupport::ModalAnswer dialog(chooseFile(cut));
        window->SpeedButton1Click();
    }
    {
        testsupport::ModalAnswer answer(readNotice(notice));
        window->SpeedButton2Click();
    }
    QCOMPARE(notice, QString("恢复失败，请重试!"));
    QCOMPARE(fileBytes(folder.bankPath()), before);
    QVERIFY(s->Dm_Sqlite()->connection().isOpen());
    QVERIFY(!s->Dm_Sqlite()->Qry_Tree_KaoSProblem.isEmpty());
    // The log is named from the real current date, not kNow, since only the backup window's clock
    // was fixed.
    QVERIFY(QFile::exists(folder.appPath() + "log/" + QDate::currentDate().toString("yyyy-MM-dd") + "Log.txt"));
}

WEB_TEST_MAIN(TestFileCopy)
#include "tst_filecopy.moc"
