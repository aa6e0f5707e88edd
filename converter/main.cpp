// ediconv: turns a band log of the logger into an EDI contest log.
#include <cstdio>
#include <cstring>

#include "platform/pc.h"

namespace {
constexpr const char* kConverterVersion = "5.45";
}

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::printf(
          "Usage: ediconv\n"
          "       ediconv --help | --version\n"
          "\n"
          "Converts one band log file of the current directory into an EDI contest log.\n"
          "\n"
          "QUOKALOG_AUDIO  speaker: alsa (default), none, or wav:FILE (a recording in PC time)\n");
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("ediconv %s\n", kConverterVersion);
      return 0;
    }
    std::fprintf(stderr, "ediconv: unknown argument %s\nUsage: ediconv\n       ediconv --help | --version\n", argv[i]);
    return 2;
  }
  std::fprintf(stderr, "ediconv: the converter itself is not built yet; only --help and --version work.\n");
  return 1;
}
