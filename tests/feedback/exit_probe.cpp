// Starts a send to a stand-in server that never answers and ends the program while the send waits. On the way out
// the server closes its connection, so the send's thread wakes while the program is being torn down.
#include "feedback/FeedbackSender.h"
#include "support/tds/StandinServer.h"

#include <QCoreApplication>
#include <QTimer>

#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    tds::StandinServer server(tds::StandinServer::Mode::Silent);
    feedback::FeedbackSender sender(feedback::ServerAddress{QStringLiteral("127.0.0.1"), server.port(), 10, 10});
    QObject::connect(&sender, &feedback::FeedbackSender::finished, [] { ::_exit(3); }); // must not arrive
    sender.send({});
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (server.connections() > 0) {
            app.quit();
        }
    });
    poll.start(5);
    return app.exec();
}
