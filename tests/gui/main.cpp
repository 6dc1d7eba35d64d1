#include "services/feedback_sender.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <utility>

int main(int argc, char* argv[]) {
    // Windows and pages are real but never reach a screen; the one they are
    // on is 1366×768, a common laptop's. Tests run as root, where the
    // browser's sandbox cannot start, and without a GPU or network.
    QTemporaryFile screen(QDir::tempPath() + QStringLiteral("/gui_tests_screen_XXXXXX.json"));
    if (screen.open()) {
        screen.write(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1366,
            "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        screen.flush();
    }
    const QByteArray platform = "offscreen:configfile=" + QFile::encodeName(screen.fileName());
    const std::pair<const char*, const char*> environment[] = {
        {"QT_QPA_PLATFORM", platform.constData()},
        {"QTWEBENGINE_DISABLE_SANDBOX", "1"},
        {"QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --disable-background-networking"},
    };
    for (const auto& [name, value] : environment) {
        if (qEnvironmentVariableIsEmpty(name))
            qputenv(name, value);
    }
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    // Sends left stalled by a silent server end with the process, which
    // must then not unload the libraries under them.
    if (services::FeedbackSender::anySendThreadRunning()) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
