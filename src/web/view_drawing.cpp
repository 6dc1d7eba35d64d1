#include "web/view_drawing.h"

#include <QByteArray>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtGlobal>

namespace web {

namespace {

// Whether OpenGL is missing or drawn by the processor, from the renderer
// name the driver gives (Mesa's processor renderers, Windows' fallback).
bool openGlDrawnByProcessor() {
    QOpenGLContext context;
    QOffscreenSurface surface;
    surface.create();
    if (!context.create() || !context.makeCurrent(&surface))
        return true;
    const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    const QByteArray renderer = QByteArray(name ? name : "").toLower();
    context.doneCurrent();
    for (const char* processorRenderer : {"llvmpipe", "softpipe", "software rasterizer", "swr",
                                          "gdi generic", "microsoft basic render"})
        if (renderer.contains(processorRenderer))
            return true;
    return false;
}

} // namespace

void avoidProcessorDrawnOpenGL() {
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || !openGlDrawnByProcessor())
        return;
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

} // namespace web
