// Arbitrary bytes as an existing run log, then an append: the old lines survive (each ended by CR LF
// now) and the file ends with the new entry, whatever the old file held.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/workbench.h"
#include "fuzz/fuzz_support.h"

namespace strlenbv::fuzz {
namespace {

// The lines of old log bytes, worked out apart from the loader: CR LF becomes LF, then a lone CR
// becomes LF, and the text is cut at each LF; a last line without an end counts when it is not empty.
std::vector<std::string> ReferenceLines(const std::string& bytes) {
  std::string unified;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r') {
      unified += '\n';
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      unified += bytes[i];
    }
  }
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = unified.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(unified.substr(start, end - start));
  }
  if (start < unified.size()) lines.push_back(unified.substr(start));
  return lines;
}

MachineTexts FixedTexts() {
  MachineTexts texts;
  texts.operatingSystem = [] { return std::string("Fuzz OS"); };
  texts.processor = [] { return std::string("Fuzz CPU"); };
  texts.vendorAndInstructionSets = [] { return std::string("Fuzz MMX"); };
  texts.caption = [] { return std::string("caption"); };
  texts.compilerSettings = "R- Q- O+";
  texts.programVersion = "1.3.2";
  texts.programFileName = "strlenbv_fuzz_run_log";
  texts.machineTag = "Fuzz";
  texts.now = [] {
    std::tm t{};
    t.tm_year = 126, t.tm_mon = 0, t.tm_mday = 2, t.tm_hour = 3, t.tm_min = 4, t.tm_sec = 5;
    return t;
  };
  return texts;
}

const char* const kReport[] = {"StrLen_RTL\t0\tPassed", "StrLen_Fuzz_a\t4\t100\t200\t300"};
const char* const kEntry =
    "[01/02/2026 3:04:05] Running \"strlenbv_fuzz_run_log\" validation version 1.3.2 with compiler settings: "
    "\"R- Q- O+\".\r\n"
    "OS: \"Fuzz OS\". CPU :\"Fuzz CPU / Fuzz MMX\".\r\n"
    "StrLen_RTL\t0\tPassed\r\n"
    "StrLen_Fuzz_a\t4\t100\t200\t300\r\n"
    "\r\n";

// A folder in memory when there is one: every append saves with fsync. Its name is kept in plain
// storage, which outlives the static strings that the exit handler would otherwise read destroyed.
char g_folder[256];

const std::string& LogPath() {
  static const std::string path = [] {
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::snprintf(g_folder, sizeof g_folder, "%s/strlenbv-fuzz-log-XXXXXX", base);
    if (mkdtemp(g_folder) == nullptr) Finding("cannot create the log folder");
    std::atexit([] { std::filesystem::remove_all(g_folder); });
    return std::string(g_folder) + "/log.txt";
  }();
  return path;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace
}  // namespace strlenbv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace strlenbv;
  using namespace strlenbv::fuzz;
  const std::string old(reinterpret_cast<const char*>(data), size);
  const std::string& path = LogPath();
  std::ofstream(path, std::ios::binary | std::ios::trunc) << old;

  static const RegionalFormats formats;  // fixed: month/day/year, 24 hours
  ErrorRecordingView view;
  Workbench workbench(view, {}, SystemCounter(), formats);
  workbench.SetMachineTexts(FixedTexts());
  for (const char* line : kReport) workbench.ReportRichEdit.Add(line);
  if (!workbench.RunCommand([&] { workbench.AppendRunLog(RunLogKind::Validation, path); })) {
    Finding("the append failed: " + view.errors.front());
  }
  std::string expected;
  for (const std::string& line : ReferenceLines(old)) expected += line + "\r\n";
  expected += kEntry;
  if (ReadAll(path) != expected) Finding("the log is not the old lines followed by the entry");
  if (workbench.ReportRichEdit.Count() != 2) Finding("the report lost lines");
  return 0;
}
