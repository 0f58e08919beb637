/*
 * Backup dialog. Browse opens a save dialog with a suggested name of the prefix and the clock's
 * date, then keeps the chosen path in target_ and shows it in the read-only box. 确定 copies the
 * open database through BackupBankFile to that path. A failure logs the exception text, asks the
 * user to retry and leaves the dialog open. Success confirms and accepts.
 */
#include "app/UnitdataBak.h"

#include "app/FileCopyLayout.h"
#include "common/Log.h"
#include "common/Program.h"
#include "common/uMessageBox.h"
#include "store/BankFile.h"
#include "store/unt_DmQx.h"

#include <QFileDialog>
#include <QLineEdit>

namespace app {

using namespace common;

TFrm_data_bak::TFrm_data_bak(store::TDm_Sqlite& dm, QWidget* parent)
    : FileCopyWindow(QStringLiteral("Frm_data_bak"), QStringLiteral("数据备份"), filecopy::kBackupSize, parent),
      dm_(dm) {
    // The box is read-only, so its text can only come from the save dialog and always matches
    // target_.
    Edit1->setReadOnly(true);
    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setFileMode(QFileDialog::AnyFile);
    // The program's own dialog, the same on every system; choosing an existing file replaces it without asking.
    SaveDialog1->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite |
                            QFileDialog::HideNameFilterDetails);
}

QString TFrm_data_bak::proposedName() const {
    // The date comes from clock_, so a test that sets its own clock gets a fixed name.
    return QString::fromUtf8(kBackupPrefix) + clock_().date().toString(QStringLiteral("yyyyMMdd"));
}

void TFrm_data_bak::SpeedButton1Click() {
    SaveDialog1->setNameFilter(backupFileFilter());
    SaveDialog1->selectFile(proposedName());
    // A cancelled dialog leaves both target_ and the box unchanged, so an earlier choice stays in
    // place.
    if (SaveDialog1->exec() == QDialog::Accepted && !SaveDialog1->selectedFiles().isEmpty()) {
        target_ = SaveDialog1->selectedFiles().constFirst();
        Edit1->setText(QDir::toNativeSeparators(target_));
    }
}

void TFrm_data_bak::SpeedButton2Click() {
    // The box is set only together with target_, so empty text here means no target has been
    // chosen yet.
    if (Edit1->text().trimmed().isEmpty()) {
        InfoDlg(QStringLiteral("请选择备份路径！"));
        return;
    }
    try {
        // The database path is worked out from the program folder each time, and the live
        // connection is passed along with it.
        store::BackupBankFile(dm_.connection(), store::TDm_Sqlite::databasePath(program().AppPath), target_);
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("数据备份失败：") + QString::fromUtf8(e.what()));
        InfoDlg(QStringLiteral("备份失败，请重试！"));
        return;
    }
    InfoDlg(QStringLiteral("备份成功！"));
    accept();
}

} // namespace app
