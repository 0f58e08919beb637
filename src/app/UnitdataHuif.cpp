/*
 * Restore dialog. Browse opens an existing-file dialog and accepts only a file whose path contains
 * the backup prefix. 确定 hands that file, the data module and the program folder to
 * RestoreBankFile. An error is logged and reported, and the dialog stays open. Success confirms
 * and accepts. The main window reloads its query trees after exec returns.
 */
#include "app/UnitdataHuif.h"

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

TFrm_data_huiF::TFrm_data_huiF(store::TDm_Sqlite& dm, QWidget* parent)
    : FileCopyWindow(QStringLiteral("Frm_data_huiF"), QStringLiteral("数据还原"), filecopy::kRestoreSize, parent),
      dm_(dm) {
    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenDialog1->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
}

void TFrm_data_huiF::SpeedButton1Click() {
    OpenDialog1->setNameFilter(backupFileFilter());
    if (OpenDialog1->exec() != QDialog::Accepted || OpenDialog1->selectedFiles().isEmpty()) {
        return;
    }
    const QString chosen = OpenDialog1->selectedFiles().constFirst();
    // This is a substring test on the whole path, folder part included. A rejected file leaves the
    // previous choice and the box unchanged.
    if (!chosen.contains(QString::fromUtf8(kBackupPrefix))) {
        InfoDlg(QStringLiteral("请恢复您备份的文件！"));
        return;
    }
    source_ = chosen;
    // source_ and the box are set together, and only after the prefix check passes.
    Edit1->setText(QDir::toNativeSeparators(chosen));
}

void TFrm_data_huiF::SpeedButton2Click() {
    if (Edit1->text().trimmed().isEmpty()) {
        InfoDlg(QStringLiteral("请选择恢复路径！"));
        return;
    }
    try {
        store::RestoreBankFile(dm_, program().AppPath, source_);
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("数据恢复失败：") + QString::fromUtf8(e.what()));
        InfoDlg(QStringLiteral("恢复失败，请重试!"));
        return;
    }
    InfoDlg(QStringLiteral("成功恢复数据！"));
    accept();
}

} // namespace app
