// The terminal front end: the detail::Backend that runs a program in a real
// terminal (raw mode, alternate screen, the timer thread, the devices) and
// pc::RunOnTerminal, which sets it up and takes it down on every exit path.
#pragma once

namespace pc::terminal {

// The front end's state (terminal modes, input, output, signals, ending);
// defined in terminal_backend.cpp.
struct TerminalState;
extern TerminalState terminal_state;

}  // namespace pc::terminal
