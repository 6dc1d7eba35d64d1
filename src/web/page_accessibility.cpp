#include "web/page_accessibility.h"

#include <QByteArray>
#include <QtGlobal>

namespace web {

void exposePagesToScreenReaders() {
    constexpr const char* engineSwitch = "QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY";
    if (!qEnvironmentVariableIsSet(engineSwitch))
        qputenv(engineSwitch, "1");
}

} // namespace web
