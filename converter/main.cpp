// ediconv: turns a band log of the logger into an EDI contest log.
//
// Without arguments it is the interactive converter; with a band log and an
// EDI file name it converts without screens, for scripts.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "converter/converter_state.h"
#include "converter/flow.h"
#include "platform/pc.h"

namespace {

constexpr const char* kConverterVersion = "5.45";
constexpr const char* kUsage =
    "Usage: ediconv\n"
    "       ediconv BANDLOG EDIFILE [--force]\n"
    "       ediconv --help | --version\n";

void PrintHelp() {
  std::printf(
      "%s"
      "\n"
      "Converts one band log file of the current directory into an EDI contest log.\n"
      "Without arguments it lists the files, asks for the band log and the EDI file\n"
      "name and runs the header form. With BANDLOG and EDIFILE it converts at once,\n"
      "taking the header from HEADER.DAT (empty where it has none), and replaces an\n"
      "existing EDIFILE only with --force. EU_CTY.DAT must be in the current directory.\n"
      "\n"
      "QUOKALOG_AUDIO  speaker: alsa (default), none, or wav:FILE (a recording in PC time)\n",
      kUsage);
}

int Usage(const char* argument) {
  if (argument != nullptr) std::fprintf(stderr, "ediconv: unknown argument %s\n", argument);
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> names;
  bool force = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      PrintHelp();
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("ediconv %s\n", kConverterVersion);
      return 0;
    }
    if (std::strcmp(argv[i], "--force") == 0) {
      force = true;
    } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
      return Usage(argv[i]);
    } else {
      names.emplace_back(argv[i]);
    }
  }
  if (!names.empty() || force) {
    if (names.size() != 2) return Usage(nullptr);
    std::string message;
    const int code = ConvertBatch(names[0], names[1], force, message);
    std::fprintf(code == 0 ? stdout : stderr, "%s\n", message.c_str());
    return code;
  }
  const int code = pc::RunOnTerminal(RunEdiconv, argc, argv);
  // The screen went with the terminal's alternate page: say it again.
  if (!converter.farewell.empty()) std::printf("%s\n", converter.farewell.c_str());
  return code;
}
