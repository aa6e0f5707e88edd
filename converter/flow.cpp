// Nothing is written before the header form has ended: the EDI file goes to
// disk whole, in one replacement, so an abort, an error or a kill leaves any
// old file of that name as it was.
#include "converter/flow.h"

#include <cstdint>

#include "converter/converter_state.h"
#include "converter/edi_writer.h"
#include "converter/header_file.h"
#include "converter/header_form.h"
#include "converter/log_reader.h"
#include "formats/country_file.h"
#include "platform/keys.h"
#include "platform/pc.h"
#include "tui/filelist.h"
#include "tui/input.h"
#include "tui/utils.h"
#include "tui/windows.h"

namespace {

// Memory kept back from the log; Capacity subtracts it before it counts records.
constexpr uint32_t kReservedBytes = 50000;

std::string Missing(const std::string& name) { return "File " + name + " missing - program terminated!"; }
std::string Invalid(const std::string& name) { return "Invalid file name " + name + " - program terminated!"; }
// Quotes converter.capacity, which must therefore be set before the log is read.
std::string TooMany(const std::string& name, int records) {
  return "File " + name + " holds " + std::to_string(records) + " QSOs - more than " +
         std::to_string(converter.capacity) + " - program terminated!";
}

// With this "test.edi" and "TEST.EDI" count as one name, also where the file system would keep
// them apart.
bool SameIgnoringCase(const std::string& a, const std::string& b) { return UpperCase(a) == UpperCase(b); }

// The last words of a run: on the screen, and kept so the terminal front end
// can print them again once the screen is restored.
void Farewell(const std::string& text) {
  pc::Write(text);
  converter.farewell = text;
}

// The result is the exit status of the interactive run: 0 even when a file is missing or a name is
// refused, as the operator has read the reason on the screen.
int EndWithLine(const std::string& text) {
  pc::ClrScr();
  Farewell(text);
  pc::WriteLn();
  return 0;
}

// For endings while the file names are being asked, when two windows are still open; both must be
// closed before the last line is written.
int EndAfterWindows(const std::string& text) {
  CloseWindow();
  CloseWindow();
  return EndWithLine(text);
}

int Capacity() {
  const uint32_t free_bytes = pc::LargestFreeBlock();
  // The subtraction below is unsigned: with 40000 bytes free it would wrap to a huge number, so
  // anything up to the reserve gives 0 records.
  if (free_bytes <= kReservedBytes) return 0;
  const uint32_t records = (free_bytes - kReservedBytes) / kEdiQsoRecordSize;
  // Compared as unsigned before the cast, so a very large quotient is cut to 2500 and cannot turn
  // negative as an int.
  return records < static_cast<uint32_t>(kMaxEdiRecords) ? static_cast<int>(records) : kMaxEdiRecords;
}

void ReleaseLog() {
  converter.records.clear();
  // clear() alone keeps the vector's storage; shrink_to_fit asks for it to be given back. The
  // totals and the file names stay.
  converter.records.shrink_to_fit();
  converter.lines.clear();
  converter.lines.shrink_to_fit();
}

std::string IoFailure(const std::string& what, const std::string& file, int fallback, int& code) {
  // The fallback stands in when no I/O error was recorded, so the code handed back is not 0 and a
  // batch run cannot end as a success: 100 is passed for reading, 101 for writing.
  code = pc::LastIoError() != 0 ? pc::LastIoError() : fallback;
  return "Cannot " + what + " " + file + ": " + pc::RunErrorText(code) + " - program terminated!";
}

}  // namespace

bool AcceptableFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    // Without a slash the name stays in the current directory.
    if (c == '/' || byte < 32 || byte == 127) return false;
  }
  // Directories alone are refused here; an existing plain file passes, as the log must exist and
  // an old EDI file may be replaced.
  for (const pc::DirEntry& entry : pc::FindFiles("*"))
    if (entry.directory && SameIgnoringCase(entry.name, name)) return false;
  return true;
}

bool AcceptableEdiName(const std::string& edi_name, const std::string& band_log_name) {
  if (!AcceptableFileName(edi_name)) return false;
  // The result must not replace one of the converter's own inputs: with the log "TEST.2M", the EDI
  // name "test.2m" is refused.
  return !SameIgnoringCase(edi_name, band_log_name) && !SameIgnoringCase(edi_name, kHeaderFileName) &&
         !SameIgnoringCase(edi_name, kCountryFileName);
}

void AbortConverter() {
  // Back to the full screen and plain colours first, because ClrScr clears just the current
  // window, in the current background.
  pc::Window(1, 1, 80, 25);
  pc::TextBackground(0);
  pc::TextColor(7);
  pc::ClrScr();
  Farewell("Program aborted by user...");
  CursorNormal();
}

int RunEdiconv(int, char**) {
  ResetConverterState();
  ResetWindows();
  pc::Window(1, 1, 80, 25);
  pc::NormVideo();
  pc::ClrScr();

  if (!pc::FileExists(kCountryFileName)) return EndWithLine(Missing(kCountryFileName));
  if (!LoadCountryTable(converter.countries)) pc::RunIoError(100, "LoadCountryTable", kCountryFileName);

  pc::WriteLn();
  // The row returned places everything below the list: with r = 10 the prompts stand on rows 10,
  // 11 and 12 and the window reaches row 16.
  const int r = ListFiles(5, 4, 77, "*.*", " ARCHIVED FILES ", 11, 10, true);
  OpenWindow(2, 2, 79, r + 6, " LOG-TO-EDI CONVERTOR v 1.0 ", 11, 15);

  pc::GotoXY(5, r);
  pc::Write("Enter file name (max. 8 char) : ");
  converter.band_log_name = pc::ReadLine(12);
  const std::string& log_name = converter.band_log_name;
  if (!AcceptableFileName(log_name)) return EndAfterWindows(Invalid(log_name));
  if (!pc::FileExists(log_name)) return EndAfterWindows(Missing(log_name));

  pc::GotoXY(5, r + 1);
  pc::Write("Enter name of the new edi-file: ");
  converter.edi_name = pc::ReadLine(12);
  const std::string& edi_name = converter.edi_name;
  if (!AcceptableEdiName(edi_name, log_name)) return EndAfterWindows(Invalid(edi_name));
  if (pc::FileExists(edi_name)) {
    pc::GotoXY(1, r + 2);
    pc::Write("    File " + edi_name + " exists ! Overwrite ? Y/N");
    // The question is 34 characters plus the name, so this puts the cursor on its last one, the N
    // of "Y/N", which is also what Enter answers.
    pc::GotoXY(static_cast<int>(edi_name.size()) + 34, r + 2);
    const uint16_t answer = ReadKey();
    // N, n and Enter decline; every other key goes on. The old file is still untouched then, until
    // the form has ended.
    if (answer == 'N' || answer == 'n' || answer == key::kEnter) {
      CloseWindow();
      CloseWindow();
      AbortConverter();
      return 0;
    }
  }
  CloseWindow();
  CloseWindow();

  converter.capacity = Capacity();
  int records_in_file = 0;
  switch (ReadBandLog(records_in_file)) {
    // There is no break: the case counts on RunIoError not returning, else control would run into
    // the next one.
    case BandLogRead::kReadError: pc::RunIoError(100, "ReadBandLog", log_name);
    case BandLogRead::kTooMany: return EndWithLine(TooMany(log_name, records_in_file));
    case BandLogRead::kRead: break;
  }
  // The lines are made from the records, so this follows the reading and precedes the writing.
  FormatEdiLines();

  pc::ClrScr();
  PaintHeaderForm();
  // False means the operator gave up the form; returning here leaves the disk as it was.
  if (!RunHeaderForm()) {
    AbortConverter();
    return 0;
  }
  if (!WriteEdiFile()) pc::RunIoError(101, "WriteEdiFile", edi_name);
  ReleaseLog();

  pc::Window(1, 1, 80, 25);
  pc::TextBackground(0);
  pc::TextColor(7);
  pc::ClrScr();
  Farewell("EDI-log saved in " + UpperCase(edi_name) + " file...");
  CursorNormal();
  return 0;
}

// The same conversion without screen or questions. It returns 0 when the file is written, 1 when a
// name, a missing file or the log's size stops it, and otherwise the I/O error code; message is
// set on every path.
int ConvertBatch(const std::string& band_log, const std::string& edi_file, bool force, std::string& message) {
  ResetConverterState();
  converter.band_log_name = band_log;
  converter.edi_name = edi_file;
  int code = 1;
  if (!AcceptableFileName(band_log)) {
    message = Invalid(band_log);
    return 1;
  }
  if (!pc::FileExists(kCountryFileName)) {
    message = Missing(kCountryFileName);
    return 1;
  }
  if (!LoadCountryTable(converter.countries)) {
    message = IoFailure("read", kCountryFileName, 100, code);
    return code;
  }
  if (!pc::FileExists(band_log)) {
    message = Missing(band_log);
    return 1;
  }
  if (!AcceptableEdiName(edi_file, band_log)) {
    message = Invalid(edi_file);
    return 1;
  }
  // Takes the place of the overwrite question: without force an existing file ends the run before
  // the log is read.
  if (pc::FileExists(edi_file) && !force) {
    message = "File " + edi_file + " exists - give --force to replace it - program terminated!";
    return 1;
  }

  converter.capacity = Capacity();
  int records_in_file = 0;
  switch (ReadBandLog(records_in_file)) {
    case BandLogRead::kReadError: message = IoFailure("read", band_log, 100, code); return code;
    case BandLogRead::kTooMany: message = TooMany(band_log, records_in_file); return 1;
    case BandLogRead::kRead: break;
  }
  FormatEdiLines();
  // The header file is optional here: if it is missing the header stays as it is, but one that
  // exists and cannot be read ends the run.
  if (pc::FileExists(kHeaderFileName) && !LoadHeaderFile(converter.header)) {
    message = IoFailure("read", kHeaderFileName, 100, code);
    return code;
  }
  if (!WriteEdiFile()) {
    message = IoFailure("write", edi_file, 101, code);
    return code;
  }
  const EdiTotals& t = converter.totals;
  message = "EDI-log saved in " + UpperCase(edi_file) + " file: " + std::to_string(t.qso_count) + " QSOs, " +
            std::to_string(t.total_points) + " points, " + std::to_string(t.new_square_count) + " squares, " +
            std::to_string(t.country_count) + " countries";
  ReleaseLog();
  return 0;
}
