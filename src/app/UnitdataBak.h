#pragma once

#include "app/FileCopyWindow.h"

class QFileDialog;

namespace store {
class TDm_Sqlite;
}

namespace app {

// "数据备份": saves a copy of the bank file under a name the user chooses. Made once; keeps the chosen file.
class TFrm_data_bak : public FileCopyWindow {
    Q_OBJECT
public:
    explicit TFrm_data_bak(store::TDm_Sqlite& dm, QWidget* parent = nullptr);

    void SpeedButton1Click() override;
    void SpeedButton2Click() override;

    // The name proposed in the save dialog: the prefix and today's date, no extension.
    QString proposedName() const;

private:
    store::TDm_Sqlite& dm_;
    QFileDialog* SaveDialog1 = nullptr;
    QString target_;
};

} // namespace app
