// The logger's main block: the subsystems wired together, start-up, then the
// entry loop until the quit ends the program.
#pragma once

// args[1] is the optional contest name.
int RunQuokalog(int argc, char** argv);
