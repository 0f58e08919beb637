#include "common/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace common {

bool installQtTranslations() {
    auto* app = QCoreApplication::instance();
    if (!app) {
        return false;
    }
    // "qt_zh_CN" gathers the catalogues of every Qt module installed (base, web engine and the rest).
    auto* translator = new QTranslator(app);
    if (!translator->load(QStringLiteral("qt_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

} // namespace common
