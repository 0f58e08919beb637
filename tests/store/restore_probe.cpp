// Restores two backups in turn, without end, until it is killed, with a line after each: restore_probe <program folder>
// <backup> <backup>.
#include "store/BankFile.h"
#include "store/unt_DmQx.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    if (argc != 4) {
        return 2;
    }
    const QString appPath = QString::fromLocal8Bit(argv[1]);
    const QString backups[] = {QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3])};
    try {
        store::TDm_Sqlite dm;
        dm.open(appPath);
        std::puts("ready");
        std::fflush(stdout);
        for (unsigned i = 0;; ++i) {
            store::RestoreBankFile(dm, appPath, backups[i % 2]);
            std::puts("restored");
            std::fflush(stdout);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
