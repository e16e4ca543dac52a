// Routines of the user's own: `size_t SYMBOL(const char*)` in the platform's C convention, loaded
// from shared libraries and listed after the built-in rows, each as a row of its own.
#pragma once

#include <list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "candidates/registry.h"

namespace strlenbv {

// A --candidate option that is malformed or names something that does not load. The text names the
// option, and for a loader failure carries the loader's own text.
class UserCandidateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One --candidate option, "FILE:SYMBOL[=NAME]": FILE is everything before the last ':', NAME
// (default SYMBOL) everything after the first '=' that follows it.
struct UserCandidateOption {
  std::string file, symbol, name;
};
UserCandidateOption ParseUserCandidateOption(const std::string& text);

// Takes every "--candidate VALUE" and "--candidate=VALUE" out of a program's arguments (argv[0]
// stays) and returns the values in order; for the GUI program, whose other parameters are switches.
std::vector<std::string> TakeUserCandidateOptions(std::vector<char*>& args);

// How long the trial load of a --candidate library in a child process may take.
constexpr double kLoadTrialSeconds = 10;

// Whether Load tries each library in a child process first: a process that is itself such a child, or
// loads for one, loads it straight away.
enum class LoadTrial { kInChild, kNone };

// The candidate list: the built-in rows, then one row per loaded option. Keeps the libraries loaded
// (and their routines marked as in the C convention) while it lives; it must outlive every workbench that
// shows its rows.
class UserCandidates {
 public:
  explicit UserCandidates(std::vector<CandidateRow> builtIn = Registry());
  ~UserCandidates();
  UserCandidates(const UserCandidates&) = delete;
  UserCandidates& operator=(const UserCandidates&) = delete;

  // Loads the options in order. Each library is loaded first in a child process (at most
  // kLoadTrialSeconds): one whose loading ends, crashes or hangs that process is refused with what
  // happened, and nothing of it runs here. While a library loads here (and when it is unloaded) the
  // standard output is the standard error's: it cannot print among the tool's lines. The first option
  // that fails throws UserCandidateError, and then none of these options stays loaded: the list is as
  // it was.
  void Load(const std::vector<std::string>& options, LoadTrial trial = LoadTrial::kInChild);

  const std::vector<CandidateRow>& Rows() const { return rows_; }

 private:
  struct Library;
  std::vector<CandidateRow> rows_;
  std::list<std::string> names_;  // a list keeps every name where the rows point, splices included
  std::vector<std::unique_ptr<Library>> libraries_;
};

}  // namespace strlenbv
