#include "common/ErrorReport.h"

#include "common/Log.h"
#include "store/DbError.h"

#include <QApplication>
#include <QMessageBox>

namespace common {

// Logs the text, then shows it in a modal critical box parented to the active window, if any. The
// call returns when the user closes the box.
void showErrorBox(const QString& message) {
    WriteLog(QStringLiteral("  ---->  [") + message + QLatin1Char(']'));
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), message, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.setTextFormat(Qt::PlainText); // messages can quote file names and bank text
    box.exec();
}

void showErrorBox(const std::exception& error) {
    // A DbError supplies its own text; other exceptions' what() is decoded as local 8-bit.
    if (const auto* db = dynamic_cast<const store::DbError*>(&error)) {
        showErrorBox(db->text());
    } else {
        showErrorBox(QString::fromLocal8Bit(error.what()));
    }
}

} // namespace common
