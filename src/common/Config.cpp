#include "common/Config.h"

#include <QSettings>

namespace common {

// Reads installation settings from the INI file at appPath + "config.ini", so appPath must end
// with a separator. A missing file or key gives an empty string; only the feedback host and port
// have defaults.
Config Config::load(const QString& appPath) {
    QSettings ini(appPath + QStringLiteral("config.ini"), QSettings::IniFormat);
    Config c;
    c.mainSite = ini.value(QStringLiteral("Publisher/MainSite")).toString();
    c.onlineBank = ini.value(QStringLiteral("Publisher/OnlineBank")).toString();
    c.mobileSite = ini.value(QStringLiteral("Publisher/MobileSite")).toString();
    c.website = ini.value(QStringLiteral("Publisher/Website")).toString();
    c.servicePhone = ini.value(QStringLiteral("Publisher/ServicePhone")).toString();
    c.slogan = ini.value(QStringLiteral("Publisher/Slogan")).toString();
    c.updateBaseUrl = ini.value(QStringLiteral("Update/BaseUrl")).toString();
    c.feedbackHost = ini.value(QStringLiteral("Feedback/Host"), QStringLiteral("127.0.0.1")).toString();
    // A non-numeric port reads as 0.
    c.feedbackPort = ini.value(QStringLiteral("Feedback/Port"), 1433).toInt();
    return c;
}

} // namespace common
