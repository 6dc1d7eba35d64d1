#pragma once

namespace web {

// Where the window system's OpenGL is drawn by the processor (no graphics
// card: a virtual machine, a remote or virtual display), the browser's views
// are drawn without OpenGL. Through it, the window's first frame has the
// processor compile the renderer's shaders, holding the window's thread well
// over 100 ms as the window comes up, and every frame is drawn twice on the
// processor. Call once the application object exists and before the first
// view is made; a way of drawing the user chose (QT_QUICK_BACKEND) stands.
void avoidProcessorDrawnOpenGL();

} // namespace web
