// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the desktop process settles before Qt's application object exists.
namespace ProcessSetup {

// Silences Qt's informational categories; QT_LOGGING_RULES can turn them on again.
void quietQtLogging();

// Asks for Qt's xcb platform unless the user chose one (QT_QPA_PLATFORM or
// -platform). False, after one line on stderr, when the platform is xcb and no
// X11 display can be opened.
bool requireX11Display(int argc, char** argv);

// Moves what Qt and the web engine kept in doubled folders (~/.cache/mewlin/mewlin,
// ~/.local/share/mewlin/mewlin) into ours, once; what cannot be moved stays and is logged.
void moveDoubledFolders();

// Takes back the platform request once the application object exists, so that
// programs we start choose their own.
void forgetPlatformRequest();

// Whether OpenGL here is a software rasterizer (llvmpipe, softpipe and the like): then a scene graph
// drawn with it costs more than Qt Quick's own software renderer. False without OpenGL, and when the
// user chose a scene graph (QT_QUICK_BACKEND, QSG_RHI_BACKEND). Needs the application object.
bool softwareOpenGL();

} // namespace ProcessSetup
