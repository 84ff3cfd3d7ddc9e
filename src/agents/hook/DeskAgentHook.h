#pragma once

// The --agent-hook branch of the executable. It runs before, and without, any
// Qt application object and must load no GUI library.
namespace DeskAgentHook {

// `argc`/`argv` are the arguments after "--agent-hook". Returns the exit status.
int run(int argc, char** argv);

}  // namespace DeskAgentHook
