#pragma once

#include <QString>

class QWidget;

namespace app {

// Saves a PNG of the window once the window system shows it and each of its
// page views shows a page asked for since, complete and painted (within a
// limit), then quits the application (exit code 1 when the file could not
// be written).
void screenshotThenQuit(QWidget* window, const QString& path);

} // namespace app
