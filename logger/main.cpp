// quokalog: the contest logger. The command line takes one optional contest
// name; --help and --version are answered before the terminal is touched.
#include <cstdio>
#include <cstring>

#include "logger/quokalog.h"
#include "logger/version.h"
#include "platform/pc.h"

namespace {

void PrintHelp() {
  std::printf(
      "Usage: quokalog [CONTEST]\n"
      "       quokalog --help | --version\n"
      "\n"
      "Full-screen contest logger for the VHF, UHF and microwave bands. CONTEST is the\n"
      "contest name (at most 8 characters); without it the logger lists the contests of\n"
      "the current directory and asks for one. All files are kept in the current directory.\n"
      "\n"
      "SSB push-to-talk follows CapsLock where the terminal reports it (the kitty keyboard\n"
      "protocol, the Linux console); elsewhere the CapsLock bit stays clear and \"#\" or \"<\"\n"
      "toggle the transmitter.\n"
      "\n"
      "Ports on this machine:\n");
  for (const auto& line : pc::DescribePorts()) std::printf("  %s\n", line.c_str());
  std::printf("\n%s", pc::EnvironmentHelp().c_str());
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      PrintHelp();
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("quokalog %s\n", kLoggerVersion);
      return 0;
    }
  }
  return pc::RunOnTerminal(RunQuokalog, argc, argv);
}
