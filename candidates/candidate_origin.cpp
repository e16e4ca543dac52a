#include "candidates/candidate_origin.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "candidates/registry.h"

namespace strlenbv {
namespace {

struct Marked {
  TStrLenFunction routine;
  CandidateOrigin origin;
};

std::mutex g_mutex;
std::vector<Marked> g_marked;

}  // namespace

LoadedRoutineMark::LoadedRoutineMark(TStrLenFunction routine, std::string file, std::string symbol)
    : routine_(routine) {
  std::lock_guard lock(g_mutex);
  g_marked.push_back({routine, {-1, std::move(file), std::move(symbol)}});
}

LoadedRoutineMark::~LoadedRoutineMark() {
  std::lock_guard lock(g_mutex);
  // The latest mark of the routine goes: one loaded twice keeps its other.
  const auto last = std::find_if(g_marked.rbegin(), g_marked.rend(),
                                 [this](const Marked& m) { return m.routine == routine_; });
  if (last != g_marked.rend()) g_marked.erase(std::next(last).base());
}

std::optional<CandidateOrigin> OriginOf(TStrLenFunction routine) {
  for (const CandidateRow& row : Registry()) {
    if (row.entry == routine) return CandidateOrigin{row.index, {}, {}};
  }
  std::lock_guard lock(g_mutex);
  for (const Marked& m : g_marked) {
    if (m.routine == routine) return m.origin;
  }
  return std::nullopt;
}

}  // namespace strlenbv
