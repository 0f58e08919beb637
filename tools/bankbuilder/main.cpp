// Bank builder: bankbuilder <schema.sql> <source.json> <output.db3>
#include "bankbuilder/BankBuilder.h"

#include <QCoreApplication>
#include <QTextStream>
#include <exception>

// Exit codes are 2 for a wrong argument count, 1 when building throws, and 0 on success; every
// message goes to stderr.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        QTextStream(stderr) << "usage: bankbuilder <schema.sql> <source.json> <output.db3>\n";
        return 2;
    }
    try {
        buildBank(args.at(1), args.at(2), args.at(3));
    } catch (const std::exception& e) {
        QTextStream(stderr) << "bankbuilder: " << QString::fromStdString(e.what()) << '\n';
        return 1;
    }
    return 0;
}
