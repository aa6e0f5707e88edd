// The strict EDI check of the tests as a program, for the end-to-end
// scripts: prints every problem of the file and exits 1, or exits 0.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/converter/edi_checker.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: edi_check FILE\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "edi_check: cannot read %s\n", argv[1]);
    return 2;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto problems = edi_check::Check(bytes);
  for (const std::string& problem : problems) std::fprintf(stderr, "%s: %s\n", argv[1], problem.c_str());
  return problems.empty() ? 0 : 1;
}
