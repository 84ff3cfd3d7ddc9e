// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/ProcessSetup.h"

#include "platform/Files.h"
#include "platform/Log.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstring>

namespace {
// Settles the process environment on both sides of the application object's construction.
// requireX11Display runs before it, while a change to QT_QPA_PLATFORM can still steer Qt, and
// notes in platformRequested when the value is its own. forgetPlatformRequest runs after it and
// uses that flag to remove nothing the user set. softwareOpenGL needs the finished application
// object too, as it creates a real surface and context.
bool platformRequested = false;
}

namespace ProcessSetup {

void quietQtLogging()
{
    // Rules from QT_LOGGING_RULES still win over these; those of a configuration file would not.
    if (qEnvironmentVariableIsSet("QT_LOGGING_CONF"))
        return;
    QLoggingCategory::setFilterRules(QStringLiteral("qt.*.info=false\nqt.webenginecontext.debug=false"));
}

bool requireX11Display(int argc, char** argv)
{
    QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    QByteArray display = qgetenv("DISPLAY");
    // An option needs a value after it, so the scan stops before the last argument. The command
    // line beats the environment, and a later option beats an earlier one: with
    // QT_QPA_PLATFORM=xcb and "-platform offscreen" the result is offscreen and no display is
    // probed.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            platform = argv[i + 1];
        else if (std::strcmp(argv[i], "-display") == 0 || std::strcmp(argv[i], "--display") == 0)
            display = argv[i + 1];
    }
    if (platform.isEmpty()) {
        // Child processes inherit this value until forgetPlatformRequest removes it.
        qputenv("QT_QPA_PLATFORM", "xcb");
        platformRequested = true;
        platform = "xcb";
    }
    // A prefix test, so that xcb followed by parameters is probed as well.
    if (!platform.startsWith("xcb"))
        return true;

    // A null name makes xcb use DISPLAY. xcb_connect returns a connection object even on failure,
    // so the error is asked for separately and the object is released on both paths.
    xcb_connection_t* connection = xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr);
    const bool open = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    if (open)
        return true;
    if (display.isEmpty())
        std::fprintf(stderr, "mewlin: an X11 display is needed, and DISPLAY is not set\n");
    else
        std::fprintf(stderr, "mewlin: an X11 display is needed, and DISPLAY=%s cannot be opened\n",
                     display.constData());
    return false;
}

void moveDoubledFolders()
{
    for (const QString& folder : {Files::dataFolder(), Files::cacheFolder()}) {
        const QString doubled = folder + QStringLiteral("/mewlin");
        for (const QString& name : Files::moveEntries(doubled, folder))
            qCWarning(lcPlatform, "Cannot move %s into %s; it stays where it is",
                      qUtf8Printable(doubled + u'/' + name), qUtf8Printable(folder));
    }
}

void forgetPlatformRequest()
{
    if (platformRequested)
        qunsetenv("QT_QPA_PLATFORM");
    // Cleared so that a second call leaves alone whatever has been put in the variable since.
    platformRequested = false;
}

bool softwareOpenGL()
{
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND"))
        return false;
    // Declared before the context, so the context is destroyed first and never outlives its
    // surface.
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!surface.isValid() || !context.create() || !context.makeCurrent(&surface))
        return false;
    // glGetString needs the context to be current and may return null; the name is copied before
    // doneCurrent. Null becomes an empty name, which matches none of the renderers below and so
    // gives false.
    const auto* renderer = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    const QByteArray name = QByteArray(renderer ? renderer : "").toLower();
    context.doneCurrent();
    return name.contains("llvmpipe") || name.contains("softpipe") || name.contains("software rasterizer") ||
           name.contains("swrast");
}

} // namespace ProcessSetup
