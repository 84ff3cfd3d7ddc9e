// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Fails the running test on a warning of a QML view: a script error, a binding loop, a picture that did
// not load, a console.warn, any message from a .qml file. Installed over QtTest's own handler, so it is
// called once a test function runs; each of the desktop and view rigs calls it, and a test showing a view
// by other means calls it itself. Calling it again does nothing.
void failOnQmlWarnings();
