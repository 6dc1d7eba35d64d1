#include "app/application_setup.h"

#include "app/control_outlines.h"
#include "web/page_accessibility.h"
#include "widgets/fonts.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QLibraryInfo>
#include <QTranslator>

namespace app {

void configureApplication() {
    QApplication::setApplicationName(QStringLiteral("Morrowquill"));
    auto* qtTexts = new QTranslator(qApp);
    if (qtTexts->load(QStringLiteral("qtbase_zh_CN"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(qtTexts);
    widgets::installChineseFonts();
    outlineCheckableControls();
}

bool desktopAccessibilityOn() {
    if (qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
        return true;
    QDBusConnection session = QDBusConnection::sessionBus();
    const QString bus = QStringLiteral("org.a11y.Bus");
    // Asking a bus that is not running would start it: only a running one counts.
    if (!session.isConnected() || !session.interface()->isServiceRegistered(bus))
        return false;
    QDBusMessage read = QDBusMessage::createMethodCall(
        bus, QStringLiteral("/org/a11y/bus"), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    for (const char* property : {"IsEnabled", "ScreenReaderEnabled"}) {
        read.setArguments({QStringLiteral("org.a11y.Status"), QString::fromLatin1(property)});
        // A bus that does not answer at once is taken as off rather than hold the start.
        const QDBusMessage reply = session.call(read, QDBus::Block, 1000);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
            reply.arguments().constFirst().value<QDBusVariant>().variant().toBool())
            return true;
    }
    return false;
}

void followDesktopAccessibility() {
    if (desktopAccessibilityOn())
        web::exposePagesToScreenReaders();
}

} // namespace app
