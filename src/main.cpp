/*
 * Quits at once when another instance is running. Otherwise it registers the page scheme before
 * the application object exists, installs translations and runs the startup from the program
 * folder, with a trailing slash.
 */
#include "app/SingleInstance.h"
#include "app/Startup.h"
#include "common/QtTranslations.h"
#include "pages/PageView.h"

#include <QApplication>
#include <QDir>

int main(int argc, char* argv[]) {
    if (!app::CheckSingleInstance()) {
        return 0;
    }
    pages::registerPageScheme();
    QApplication application(argc, argv);
    common::installQtTranslations();
    app::Startup startup(QDir(QCoreApplication::applicationDirPath()).absolutePath() + QLatin1Char('/'));
    return startup.run();
}
