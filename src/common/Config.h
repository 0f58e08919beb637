#pragma once

#include <QString>

namespace common {

// Values the installation chooses, read from AppPath + "config.ini".
struct Config {
    QString mainSite;
    QString onlineBank;
    QString mobileSite;
    QString website;
    QString servicePhone;
    QString slogan;
    QString updateBaseUrl;
    QString feedbackHost;
    int feedbackPort = 1433;

    static Config load(const QString& appPath);
};

} // namespace common
