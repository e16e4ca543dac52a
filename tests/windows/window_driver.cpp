// Drives a running StrLenBV main window (the probe of window_probe.cpp) the way a user does, through
// messages to its controls found by their identifiers and keys posted to it: the Tab order, F1 for
// About, Validate on a faulting candidate, Alt+C for Clear, Benchmark All stopped during its first
// candidate with the other run buttons disabled and a click on one of them in between, Save, Clear, Save
// again, Benchmark All stopped by Esc, and Close. Prints one line per step that held and ends with status 0
// only when all did.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/win32/control_ids.h"
#include "app/window/window_presenter.h"
#include "platform/win32/wide_text.h"

namespace strlenbv::win32 {
namespace {

constexpr auto kPatience = std::chrono::seconds(90);
HWND g_window = nullptr;
int g_failures = 0;

bool WaitFor(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

std::string Text(HWND control) {
  wchar_t buffer[65536];
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(control, WM_GETTEXT, std::size(buffer), reinterpret_cast<LPARAM>(buffer),
                           SMTO_NORMAL, 20000, &length)) {
    return "(no answer)";
  }
  return Utf8Text(std::wstring_view(buffer, length));
}

std::string Item(int id) {
  return Text(GetDlgItem(g_window, id));
}

// A caption as it shows: its mnemonic's '&' left out, "&&" as one '&'.
std::string Shown(const std::string& caption) {
  std::string text;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    text += caption[i];
  }
  return text;
}

// A key as the keyboard gives it to the window: down and up, or a character with Alt held.
void PostKey(UINT key) {
  PostMessageW(g_window, WM_KEYDOWN, key, 1);
  PostMessageW(g_window, WM_KEYUP, key, 1 | (3u << 30));
}
void PostAltLetter(wchar_t letter) {
  PostMessageW(g_window, WM_SYSCHAR, letter, 1 | (1u << 29));
}
// Ctrl and `letter` typed on the keyboard, into the window brought to the front: a shortcut reads the
// state of Ctrl, which only real input sets.
void TypeControlKey(WORD letter) {
  SetForegroundWindow(g_window);
  const WORD codes[] = {VK_CONTROL, letter, letter, VK_CONTROL};
  INPUT keys[4] = {};
  for (size_t i = 0; i < 4; ++i) {
    keys[i].type = INPUT_KEYBOARD;
    keys[i].ki.wVk = codes[i];
    keys[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
  }
  SendInput(4, keys, sizeof(INPUT));
}

void Click(int id) {
  PostMessageW(g_window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(g_window, id)));
}

int ButtonId(std::string_view name) {
  return kFirstButtonId + static_cast<int>(WindowButtonPosition(name));
}

void Check(bool held, const std::string& step, const std::string& detail = "") {
  std::printf("%s %s%s%s\n", held ? "ok:" : "FAILED:", step.c_str(), detail.empty() ? "" : ": ",
              detail.c_str());
  std::fflush(stdout);
  if (!held) ++g_failures;
}

// Waits for `condition`, then checks it; `detail` shows what there was when it did not hold.
void Await(const std::function<bool()>& condition, const std::string& step,
           const std::function<std::string()>& detail = {}) {
  const bool held = WaitFor(condition);
  Check(held, step, detail ? detail() : "");
}

// The first window below `parent`, at any depth, that `match` accepts; nullptr for none.
BOOL CALLBACK MatchChild(HWND child, LPARAM search) {
  auto& [match, found] = *reinterpret_cast<std::pair<const std::function<bool(HWND)>*, HWND>*>(search);
  if (!(*match)(child)) return TRUE;
  found = child;
  return FALSE;
}
HWND FindDescendant(HWND parent, const std::function<bool(HWND)>& match) {
  std::pair<const std::function<bool(HWND)>*, HWND> search{&match, nullptr};
  EnumChildWindows(parent, MatchChild, reinterpret_cast<LPARAM>(&search));
  return search.second;
}

std::string FileContent(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Answers the save dialog with `path`; returns the name it proposed.
std::string AnswerSaveDialog(const std::wstring& path) {
  HWND dialog = nullptr;
  WaitFor([&] {
    dialog = FindWindowW(L"#32770", nullptr);
    return dialog != nullptr && IsWindowVisible(dialog);
  });
  if (dialog == nullptr) return "(no save dialog)";
  // The file name is the dialog's one edit field (inside a combo box in the Explorer style).
  HWND name = nullptr;
  WaitFor([&] {
    name = FindDescendant(dialog, [](HWND child) {
      wchar_t kind[32];
      GetClassNameW(child, kind, 32);
      return lstrcmpiW(kind, L"Edit") == 0 && IsWindowVisible(child);
    });
    return name != nullptr;
  });
  if (name == nullptr) return "(no file name field)";
  // The dialog fills its field once it has read the folder, which takes a while on a loaded machine.
  std::string proposed;
  WaitFor([&] { return !(proposed = Text(name)).empty() && proposed != "(no answer)"; });
  SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
  WaitFor([&] { return !IsWindow(dialog); });
  return proposed;
}

// The identifiers of the controls Tab visits from the first, once round.
std::vector<int> TabOrder() {
  std::vector<int> ids;
  HWND first = GetNextDlgTabItem(g_window, nullptr, FALSE);
  for (HWND control = first; control != nullptr && ids.size() < 100;) {
    ids.push_back(GetDlgCtrlID(control));
    control = GetNextDlgTabItem(g_window, control, FALSE);
    if (control == first) break;
  }
  return ids;
}

std::string IdList(const std::vector<int>& ids) {
  std::string text;
  for (int id : ids) text += (text.empty() ? "" : " ") + std::to_string(id);
  return text;
}

int EditId(std::string_view name) {
  size_t i = 0;
  while (i < kWindowEditBoxes.size() && kWindowEditBoxes[i].name != name) ++i;
  return kFirstEditBoxId + static_cast<int>(i);
}

std::wstring InFolder(const wchar_t* name) {
  wchar_t folder[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, folder);
  return std::wstring(folder) + L"\\" + name;
}

int Drive() {
  WaitFor([] { return (g_window = FindWindowW(kMainWindowClass, nullptr)) != nullptr; });
  if (g_window == nullptr) {
    Check(false, "the main window opens");
    return 1;
  }
  // Start-up has run once the caption names the build and the machine.
  Await([] { return Text(g_window).find("   (") != std::string::npos; }, "start-up sets the caption",
        [] { return Text(g_window); });

  // Tab follows the layout: the toolbar, the left column, the list (its checked row), the buttons
  // below the report, the right-hand column, Close. The report panel and the hidden box are no stops.
  const std::vector<int> order = {kSaveId,
                                  kPrintId,
                                  kAboutId,
                                  ButtonId("ValidateButton"),
                                  ButtonId("BenchmarkButton"),
                                  kShowErrorDialogId,
                                  EditId("AlignCheckEdit"),
                                  ButtonId("AlignCheckButton"),
                                  EditId("RunTimeEdit"),
                                  kFirstRadioId,
                                  ButtonId("ClearButton"),
                                  ButtonId("CleanButton"),
                                  ButtonId("ValidateAllButton"),
                                  ButtonId("RunAllBenchmarksButton"),
                                  EditId("SpreadBench1Edit"),
                                  EditId("SpreadBench2Edit"),
                                  EditId("FunctionNameEdit"),
                                  EditId("MaxSpreadBenchPercentageEdit"),
                                  EditId("AlignSpreadBench1Edit"),
                                  EditId("AlignSpreadBench2Edit"),
                                  EditId("AlignMaxSpreadBenchPercentageEdit"),
                                  EditId("AlignFunctionName1Edit"),
                                  EditId("AlignFunctionName2Edit"),
                                  ButtonId("BenchTestButton"),
                                  kCloseId};
  const std::vector<int> tabs = TabOrder();
  Check(tabs == order, "Tab follows the layout", IdList(tabs));

  // F1 opens About; its OK closes it.
  PostKey(VK_F1);
  HWND about = nullptr;
  const bool opened = WaitFor([&] {
    about = FindWindowW(nullptr, L"About");
    return about != nullptr && IsWindowVisible(about);
  });
  Check(opened, "F1 opens About");
  if (opened) {
    PostMessageW(about, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    Await([&] { return !IsWindow(about); }, "About's OK closes it");
  }

  // Validate on a candidate that faults: a failure line, and the window goes on.
  PostMessageW(g_window, WM_COMMAND, MAKEWPARAM(kFirstRadioId + 1, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(g_window, kCandidateListId)));
  Click(ButtonId("ValidateButton"));
  const bool validated = WaitFor([] { return !Item(kReportId).empty(); });
  const std::string line = Item(kReportId);
  Check(validated && line.rfind("StrLen_WinBroken_Ud2\t", 0) == 0 && line.ends_with("\tFailed") &&
            line.find("\r\n") == std::string::npos,
        "Validate of a faulting candidate adds its failure line", line);

  // Alt+C, Clear's mnemonic, empties the panel.
  Check(Shown(Item(ButtonId("ClearButton"))) == "Clear" && Item(ButtonId("ClearButton")) != "Clear",
        "Clear marks its mnemonic", Item(ButtonId("ClearButton")));
  PostAltLetter(L'c');
  const bool cleared = WaitFor([] { return Item(kReportId).empty(); });
  Check(cleared, "Alt+C clears the report", Item(kReportId));

  // Benchmark All: the reference takes a while; another run's button is ignored meanwhile, and a click
  // on "Running" stops the run after the candidate under way.
  const int benchmarkAll = ButtonId("RunAllBenchmarksButton");
  Click(benchmarkAll);
  Await([&] { return Item(benchmarkAll) == kRunButtonCaption; }, "Benchmark All reads Running");
  const HWND validate = GetDlgItem(g_window, ButtonId("ValidateButton"));
  Check(!IsWindowEnabled(validate) && IsWindowEnabled(GetDlgItem(g_window, benchmarkAll)),
        "another run's button is disabled");
  // A click that reaches the window all the same (one queued before the run began) starts nothing.
  Click(ButtonId("ValidateButton"));
  Await([] { return Item(kStatusId) == kIgnoredClickNote; }, "another run's click is ignored",
        [] { return Item(kStatusId); });
  Click(benchmarkAll);
  Await([] { return Item(kStatusId) == "Stopping after the current candidate"; },
        "a click on Running stops the run", [] { return Item(kStatusId); });
  Await([&] { return Shown(Item(benchmarkAll)) == "Benchmark All"; }, "the stopped run's button reads again",
        [&] { return Item(benchmarkAll); });
  Await([] { return Item(kStatusId) == "Stopped after 1 of 3 candidates"; },
        "the status says where the run stopped", [] { return Item(kStatusId); });
  Await([&] { return IsWindowEnabled(validate) != FALSE; }, "the run buttons are enabled again");
  const std::string report = Item(kReportId);
  Check(report.find("StrLen_RTL\t") != std::string::npos &&
            report.find("StrLen_WinBroken_DividesByZero") == std::string::npos,
        "the report holds the benchmarked candidate only", report);

  // Save: the Results name proposed, the panel's lines written with CR LF.
  Click(kSaveId);
  const std::wstring saved = InFolder(L"saved.txt");
  const std::string proposed = AnswerSaveDialog(saved);
  Check(proposed.find("_Results_") != std::string::npos && proposed.ends_with(".txt"),
        "Save proposes the Results name", proposed);
  Await([&] { return FileContent(saved) == report + "\r\n"; }, "Save writes the report's lines",
        [&] { return FileContent(saved); });
  // A name ending in .html gets the HTML report of the same lines.
  Click(kSaveId);
  const std::wstring html = InFolder(L"saved.html");
  AnswerSaveDialog(html);
  Await(
      [&] {
        const std::string page = FileContent(html);
        return page.rfind("<!DOCTYPE html>", 0) == 0 && page.find("StrLen_RTL") != std::string::npos &&
               page.ends_with("</html>\n");
      },
      "Save to an .html name writes the HTML report", [&] { return FileContent(html).substr(0, 200); });

  // Save after Clear writes an empty file; Ctrl+S saves as the toolbar's button does.
  Click(ButtonId("ClearButton"));
  WaitFor([] { return Item(kReportId).empty(); });
  TypeControlKey('S');
  const std::wstring empty = InFolder(L"cleared.txt");
  AnswerSaveDialog(empty);
  Check(WaitFor([&] { return GetFileAttributesW(empty.c_str()) != INVALID_FILE_ATTRIBUTES; }) &&
            FileContent(empty).empty(),
        "Ctrl+S after Clear saves an empty file");

  // Esc stops a run as a click on "Running" does.
  Click(benchmarkAll);
  Await([&] { return Item(benchmarkAll) == kRunButtonCaption; }, "Benchmark All reads Running again");
  PostKey(VK_ESCAPE);
  Await([] { return Item(kStatusId) == "Stopping after the current candidate"; }, "Esc stops the run",
        [] { return Item(kStatusId); });
  Await([] { return Item(kStatusId) == "Stopped after 1 of 3 candidates"; },
        "the run Esc stopped ends after its candidate", [] { return Item(kStatusId); });

  TypeControlKey('Q');
  Await([] { return !IsWindow(g_window); }, "Ctrl+Q ends the window");
  std::printf("window driver: %d step(s) failed\n", g_failures);
  return g_failures == 0 ? 0 : 1;
}

// The radio row that shows `name` (the radios lie inside the list, deeper than the window's children);
// -1 for none.
int RowOf(const std::string& name) {
  HWND radio = FindDescendant(
      g_window, [&](HWND child) { return GetDlgCtrlID(child) >= kFirstRadioId && Text(child) == name; });
  return radio != nullptr ? GetDlgCtrlID(radio) - kFirstRadioId : -1;
}

// The window during a Validate All, once its status line shows the progress.
int PoseRunning() {
  const int validateAll = ButtonId("ValidateAllButton");
  Click(validateAll);
  return WaitFor([&] { return Item(validateAll) == kRunButtonCaption && !Item(kStatusId).empty(); }) ? 0 : 1;
}

// The window as a user leaves it after a Benchmark of a few candidates, or during a Validate All, or
// closed.
int Pose(const std::string& mode) {
  WaitFor([] { return (g_window = FindWindowW(kMainWindowClass, nullptr)) != nullptr; });
  if (g_window == nullptr) return 1;
  WaitFor([] { return Text(g_window).find("   (") != std::string::npos; });
  if (mode == "running") return PoseRunning();
  if (mode == "close") {
    PostMessageW(g_window, WM_CLOSE, 0, 0);
    return WaitFor([] { return !IsWindow(g_window); }) ? 0 : 1;
  }
  size_t lines = 0;
  for (const char* name : {"StrLen_RTL", "StrLen_QVR_SSE2_1_a", "StrLen_HNX_SSE2_2_a"}) {
    const int row = RowOf(name);
    if (row < 0) continue;
    PostMessageW(g_window, WM_COMMAND, MAKEWPARAM(kFirstRadioId + row, BN_CLICKED), 0);
    Click(ButtonId("BenchmarkButton"));
    ++lines;
    if (!WaitFor([&] {
          const std::string report = Item(kReportId);
          return static_cast<size_t>(std::count(report.begin(), report.end(), '\n')) + 1 >= lines &&
                 !report.empty() && Shown(Item(ButtonId("BenchmarkButton"))) == "Benchmark";
        })) {
      return 1;
    }
  }
  return 0;
}

}  // namespace
}  // namespace strlenbv::win32

// "running": a Validate All under way; "show": Benchmark on a few candidates, then the window stays open as
// it is (for a screenshot); "close": closes the window and waits for it to go.
int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "show" || mode == "running" || mode == "close") return strlenbv::win32::Pose(mode);
  return strlenbv::win32::Drive();
}
