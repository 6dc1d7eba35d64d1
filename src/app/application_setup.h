#pragma once

namespace app {

// Names the application, loads Qt's Chinese texts for the standard buttons
// (确定, 取消, 是, 否) and the Chinese fonts, and outlines check boxes and
// radio buttons so they stand out in either palette. No display name is set: the window
// system would append it to every caption ("提示 — …"), and the captions of
// the message boxes are meant to stand alone.
void configureApplication();

// Whether the desktop's accessibility is on, as a screen reader turns it on:
// the accessibility bus says it is enabled or a screen reader runs (or Qt is
// told to keep its own accessibility on).
bool desktopAccessibilityOn();

// Where the desktop's accessibility is on, the pages are exposed to screen
// readers as the windows are. Call before the first page view is made.
void followDesktopAccessibility();

} // namespace app
