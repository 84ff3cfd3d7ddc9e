// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/WebEngineProcess.h"

#include "platform/Log.h"

#include <QByteArray>

#include <unistd.h>

// Sets the environment variables that Qt WebEngine reads when it starts Chromium. Each function
// looks at the present values first and keeps the flags already there, and the zygote step depends
// on what the root step has set.
void useOneRendererPerSite()
{
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    // The leading space parts the new flag from earlier ones; trimmed() removes it when the
    // variable was empty.
    if (!flags.contains("--process-per-site"))
        flags += " --process-per-site";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
}

void allowRendererAsRoot()
{
    if (::geteuid() != 0)
        return;
    if (qgetenv("QTWEBENGINE_DISABLE_SANDBOX") == "1" ||
        qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--no-sandbox"))
        return;
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qCInfo(lcPlatform, "Running as root: the web renderer's sandbox is turned off (Chromium cannot sandbox "
                       "renderers of root)");
}

void skipZygoteWithoutSandbox()
{
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (qgetenv("QTWEBENGINE_DISABLE_SANDBOX") != "1" && !flags.contains("--no-sandbox"))
        return;
    if (flags.contains("--no-zygote"))
        return;
    flags += " --no-zygote";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
}
