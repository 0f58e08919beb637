// Opens the feedback form, sends a report, and quits the program while the send is under way ("sending") or while
// the box telling its outcome is open ("told").
// Usage: feedback_quit_probe <program folder with trailing '/'> <server port> sending|told
// Prints the moment when it quits, and "ended" when the program's loop has returned.
#include "common/Program.h"
#include "feedback/UntErrorProblem.h"
#include "pages/PageScheme.h"
#include "store/unt_DmQx.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

int main(int argc, char* argv[]) {
    pages::registerPageScheme();
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fputs("usage: feedback_quit_probe <program folder> <server port> sending|told\n", stderr);
        return 2;
    }
    const QByteArray moment(argv[3]);
    common::program().AppPath = QString::fromLocal8Bit(argv[1]);
    store::TDm_Sqlite dm;
    dm.open(common::program().AppPath);
    // Long time-outs: the program must not wait for them.
    const feedback::SendContext context{
        {QStringLiteral("127.0.0.1"), QString::fromLocal8Bit(argv[2]).toInt(), 120, 120},
        QStringLiteral("科目"),
        QStringLiteral("章节")};

    QTimer poll;
    bool clicked = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* form = qobject_cast<feedback::TFrm_Feedback*>(modal);
        const bool now = moment == "sending" ? form && form->isSending()
                                             : modal && modal->objectName() == QStringLiteral("FrmMessageBox");
        if (now) {
            poll.stop();
            std::puts(moment.constData());
            std::fflush(stdout);
            QCoreApplication::quit();
        } else if (form && !clicked) {
            clicked = true;
            form->SpeedButton1->click();
        }
    });
    poll.start(20);
    QTimer::singleShot(0, [&] { feedback::openFeedbackForm(dm, {10001, 1, 1001}, context); });
    const int rc = app.exec();
    std::puts("ended");
    std::fflush(stdout);
    return rc;
}
