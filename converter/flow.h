// The converter's two roads from a band log to an EDI file: the interactive
// one (file list, names, header form) and the batch one for scripts.
#pragma once

#include <string>

// The interactive converter, run on the terminal or in the harness. Every
// ending but a run-time error returns 0.
int RunEdiconv(int argc, char** argv);
// The abort ending: the screen says so and nothing more is written.
void AbortConverter();

// Converts without screens, taking the header from HEADER.DAT (empty where
// it has none) and no remarks. An existing EDI file is replaced only with
// force. Returns the exit code (0 on success) and the one line to print.
int ConvertBatch(const std::string& band_log, const std::string& edi_file, bool force, std::string& message);

// A name the operator typed names a file of the current directory only: not
// empty, no "/" nor control character, not "." or "..", not a directory.
bool AcceptableFileName(const std::string& name);
// The same, and not the band log itself, HEADER.DAT or EU_CTY.DAT in any case.
bool AcceptableEdiName(const std::string& edi_name, const std::string& band_log_name);
