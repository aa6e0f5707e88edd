// quokalog: the contest logger. The command line takes one optional contest
// name; --help and --version are answered before the terminal is touched.
#include <cstdio>
#include <cstring>

#include "logger/quokalog.h"
#include "logger/version.h"
#include "platform/pc.h"

namespace {

// Settles the command line before the logger starts. main reads the arguments from left to right,
// and the first option it meets decides: help and version return 0, an unknown option returns 2.
// Only when no argument is an option does RunQuokalog run, inside pc::RunOnTerminal, whose result
// becomes the exit status. This text serves both the help and the error message.
constexpr const char kUsage[] =
    "Usage: quokalog [CONTEST]\n"
    "       quokalog --help | --version\n";

void PrintHelp() {
  // The long text is itself the format string: kUsage fills its single %s, and a percent sign
  // added to the wording would have to be doubled.
  std::printf(
      "%s"
      "\n"
      "Full-screen contest logger for the VHF, UHF and microwave bands. CONTEST is the\n"
      "contest name (at most 8 characters); without it the logger lists the contests of\n"
      "the current directory and asks for one. All files are kept in the current directory.\n"
      "\n"
      "To start: go to the folder for the contest files and run \"quokalog FIELDDAY\"\n"
      "(from the source tree: \"make run ARGS=FIELDDAY\", which uses contests/). A new\n"
      "name opens the new-contest dialog: own call, locator, operator, addresses, then\n"
      "the category and the CW port; Enter accepts. Use a terminal of at least 80x25 in\n"
      "which Alt sends Esc. Alt-H shows the help pages, Alt-X quits.\n"
      "\n"
      "SSB push-to-talk follows CapsLock where the terminal reports it (the kitty keyboard\n"
      "protocol, the Linux console); elsewhere the CapsLock bit stays clear and \"#\" or \"<\"\n"
      "toggle the transmitter.\n"
      "\n"
      "A contest whose CW port is not on this machine keys nothing: at start status line\n"
      "19 says \" CW port LPT1 not found - no keying \" (with that port's name). A USB\n"
      "keying adapter unplugged mid-contest shows \" Keying port COM1 lost \" there; it is\n"
      "opened again, its lines released, when it comes back.\n"
      "\n"
      "Ports on this machine:\n",
      kUsage);
  // Ports are asked for at each call, so the list shows what the machine has now. They are passed
  // as arguments, never as the format, so a percent sign in a name prints as it is.
  for (const auto& line : pc::DescribePorts()) std::printf("  %s\n", line.c_str());
  std::printf("\n%s", pc::EnvironmentHelp().c_str());
  std::printf("\n%s", pc::TimingHelp().c_str());
}

}  // namespace

int main(int argc, char** argv) {
  // Every argument is looked at, not just the contest name: "FIELDDAY --help" still prints the
  // help, while "--bogus --help" stops at the first with status 2.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      PrintHelp();
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("quokalog %s\n", kLoggerVersion);
      return 0;
    }
    // No contest name starts with "-": a mistyped option must not become one.
    if (argv[i][0] == '-') {
      std::fprintf(stderr, "quokalog: unknown option %s\n%s", argv[i], kUsage);
      return 2;
    }
  }
  // argc and argv go on unchanged, so the contest name is still argv[1] for the start-up.
  return pc::RunOnTerminal(RunQuokalog, argc, argv);
}
