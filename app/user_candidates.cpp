#include "app/user_candidates.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/printable_text.h"
#include "candidates/call_convention.h"
#include "candidates/instruction_needs.h"
#include "platform/child_process.h"
#include "platform/code_address.h"
#include "platform/shared_library.h"
#include "platform/standard_output.h"
#include "validation/child_work.h"

namespace strlenbv {
namespace {

constexpr const char* kOptionName = "--candidate";
constexpr const char* kNeedsSuffix = "_needs";
constexpr size_t kMaxNeedsText = 256;

UserCandidateError OptionError(const std::string& text, const std::string& what) {
  return UserCandidateError(std::string(kOptionName) + " '" + text + "': " + what);
}

// The trial load in a child process: the library loads there and its symbol is looked up, and the
// child says so. A loader error is left for the load here to tell; what the trial finds is thrown.
void TryLoading(const UserCandidateOption& option, const std::string& text) {
  ChildRequest request;
  request.task = ChildTask::kLoad;
  ChildWork work;
  work.here = [&option](RecordWriter& out) {
    SharedLibrary library;
    std::string loaderText;
    if (library.Open(option.file, loaderText)) library.Find(option.symbol, loaderText);
    out.Write(kLoadedRecord, "");
    // Before the library is closed: its destructors are no part of the trial.
    std::_Exit(0);
  };
  if (kChildStartsAnew) {
    CandidateOrigin origin;
    origin.file = option.file;
    origin.symbol = option.symbol;
    work.request = EncodeChildRequest(request, origin);
  }
  IsolatedRun run;
  try {
    run = RunInChildProcess(work, kLoadTrialSeconds);
  } catch (const std::exception& error) {
    throw OptionError(text, "cannot load '" + option.file + "' first in a child process: " + error.what());
  }
  if (run.EndedWith(kLoadedRecord)) return;
  std::string what;
  if (run.timedOut) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", kLoadTrialSeconds);
    what = "did not finish loading within " + std::string(seconds) + " s";
  } else {
    what = DeathNotice(run.status, "it finished loading");
  }
  throw OptionError(text, "cannot load '" + option.file + "': loaded first in a child process, it " + what +
                              "; nothing of it ran here");
}

// The instruction sets that the routine's SYMBOL_needs (a zero-terminated text of set names beside it
// in the library, where it has one) names and this processor lacks.
std::string MissingSets(const SharedLibrary& library, const UserCandidateOption& option,
                        const std::string& text) {
  std::string loaderText;
  const void* found = library.Find(option.symbol + kNeedsSuffix, loaderText);
  if (found == nullptr) return "";
  const char* needs = static_cast<const char*>(found);
  const size_t length = strnlen(needs, kMaxNeedsText);
  if (length == kMaxNeedsText)
    throw OptionError(text, "'" + option.symbol + kNeedsSuffix + "' is not a text of at most " +
                                std::to_string(kMaxNeedsText - 1) + " bytes");
  try {
    return MissingInstructionSets(std::string_view(needs, length));
  } catch (const std::invalid_argument& error) {
    throw OptionError(text, "'" + option.symbol + kNeedsSuffix + "': " + error.what());
  }
}

}  // namespace

// One loaded option: the library stays open while its routine may be called.
struct UserCandidates::Library {
  SharedLibrary loaded;
  // On i386 the routine is called in the C convention, through the thunks' variants for it.
  std::unique_ptr<CConventionMark> convention;
};

UserCandidateOption ParseUserCandidateOption(const std::string& text) {
  // The names go to terminals and into tab-separated report lines and logs, one line each.
  if (HoldsControlCharacter(text)) {
    throw UserCandidateError(std::string(kOptionName) + " '" + Printable(text) +
                             "': the option may not hold a tab, a line break or another control character");
  }
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) {
    throw OptionError(text, "expected FILE:SYMBOL or FILE:SYMBOL=NAME");
  }
  UserCandidateOption option;
  option.file = text.substr(0, colon);
  const std::string rest = text.substr(colon + 1);
  const size_t equals = rest.find('=');
  option.symbol = rest.substr(0, equals);
  option.name = equals == std::string::npos ? option.symbol : rest.substr(equals + 1);
  if (option.symbol.empty()) throw OptionError(text, "the symbol is empty");
  if (option.name.empty()) throw OptionError(text, "the display name after '=' is empty");
  return option;
}

std::vector<std::string> TakeUserCandidateOptions(std::vector<char*>& args) {
  std::vector<std::string> options;
  const std::string prefix = std::string(kOptionName) + "=";
  std::vector<char*> kept;
  for (size_t i = 0; i < args.size(); ++i) {
    const char* arg = args[i];
    if (i > 0 && std::strcmp(arg, kOptionName) == 0) {
      if (i + 1 == args.size())
        throw UserCandidateError(std::string(kOptionName) + " needs FILE:SYMBOL[=NAME]");
      options.emplace_back(args[++i]);
    } else if (i > 0 && std::strncmp(arg, prefix.c_str(), prefix.size()) == 0) {
      options.emplace_back(arg + prefix.size());
    } else {
      kept.push_back(args[i]);
    }
  }
  args = std::move(kept);
  return options;
}

UserCandidates::UserCandidates(std::vector<CandidateRow> builtIn) : rows_(std::move(builtIn)) {}

UserCandidates::~UserCandidates() {
  // The libraries' destructors run now: they print among no line either.
  const StandardOutputToError diverted;
  libraries_.clear();
}

void UserCandidates::Load(const std::vector<std::string>& options, LoadTrial trial) {
  // Everything goes into these first and joins the list only when every option has loaded.
  std::vector<CandidateRow> rows;
  std::list<std::string> names;
  std::vector<std::unique_ptr<Library>> libraries;

  for (const std::string& text : options) {
    const UserCandidateOption option = ParseUserCandidateOption(text);
    // Clean and the spreads take lines of one name for results of one candidate.
    auto taken = [&](const CandidateRow& row) { return option.name == row.name; };
    for (const auto* list : {&rows_, &rows}) {
      for (const CandidateRow& row : *list) {
        if (taken(row)) {
          throw OptionError(text, "the display name '" + option.name + "' is taken by candidate " +
                                      std::to_string(row.index) + "; give another with =NAME");
        }
      }
    }

    if (trial == LoadTrial::kInChild) TryLoading(option, text);
    auto library = std::make_unique<Library>();
    std::string loaderText;
    bool opened = false;
    {
      const StandardOutputToError diverted;
      opened = library->loaded.Open(option.file, loaderText);
    }
    if (!opened) throw OptionError(text, "cannot load '" + option.file + "': " + loaderText);
    const void* routine = library->loaded.Find(option.symbol, loaderText);
    if (routine == nullptr) {
      if (loaderText.empty()) loaderText = "the symbol has the address 0";
      throw OptionError(text, "no routine '" + option.symbol + "' in '" + option.file + "': " + loaderText);
    }
    // Data (a variable such as environ) would be called as if it were code.
    if (!InExecutableSegment(routine)) {
      throw OptionError(text, "'" + option.symbol + "' in '" + option.file +
                                  "' is not code: it lies in no executable segment of a loaded object");
    }
    const auto entry = reinterpret_cast<TStrLenFunction>(const_cast<void*>(routine));
    try {
      library->convention = std::make_unique<CConventionMark>(entry);
    } catch (const std::length_error& error) {
      throw OptionError(text, error.what());
    }
    const std::string missing = MissingSets(library->loaded, option, text);

    names.push_back(option.name);
    rows.push_back(CandidateRow{static_cast<int>(rows_.size() + rows.size()), names.back().c_str(), entry,
                                AlignmentDigit(entry), RowSource::kLoaded, option.file, option.symbol});
    if (!missing.empty()) {
      names.push_back("needs " + missing);
      rows.back().missing = names.back().c_str() + 6;
    }
    libraries.push_back(std::move(library));
  }

  rows_.insert(rows_.end(), rows.begin(), rows.end());
  names_.splice(names_.end(), names);
  for (auto& library : libraries) libraries_.push_back(std::move(library));
}

}  // namespace strlenbv
