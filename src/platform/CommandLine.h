// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

// The options the executable answers itself, before any window-system code: --help and --version.
// Qt's own options (-platform, -display, -style, …) pass through to the application object, and
// everything from --webEngineArgs on to the web engine.
namespace CommandLine {

// Nothing to answer: nullopt, start the desktop. Otherwise the exit status once answered; an unknown
// option or a missing value is one line on stderr and status 2.
std::optional<int> answer(int argc, char** argv);

} // namespace CommandLine
