#pragma once

#include "app/FileCopyWindow.h"

class QFileDialog;

namespace store {
class TDm_Sqlite;
}

namespace app {

// "数据还原": puts a backup in place of the bank file and reopens it. Made once; keeps the chosen file.
class TFrm_data_huiF : public FileCopyWindow {
    Q_OBJECT
public:
    explicit TFrm_data_huiF(store::TDm_Sqlite& dm, QWidget* parent = nullptr);

    void SpeedButton1Click() override;
    void SpeedButton2Click() override;

private:
    store::TDm_Sqlite& dm_;
    QFileDialog* OpenDialog1 = nullptr;
    // The file last accepted in the dialog; the text of Edit1 is never used as a source.
    QString source_;
};

} // namespace app
