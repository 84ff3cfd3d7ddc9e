// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The --agent-hook branch of the executable: classifies one agent client's hook event and writes it as one
// file into the spool folder. It runs before, and without, any Qt application object, loads no GUI library
// and is silent: nothing on standard output or standard error, whatever happens.
namespace DeskAgentHook {

// `argc`/`argv` are the arguments after "--agent-hook". Always returns 0.
int run(int argc, char** argv);

// The whole handler. `arguments` is the full command line (the executable first); no folder means the
// default spool folder.
void runHook(const QStringList& arguments, const std::optional<QString>& folder);

} // namespace DeskAgentHook
