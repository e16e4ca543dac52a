#include "validation/in_flight_candidates.h"

#include <algorithm>

#include "platform/fault_guard.h"

namespace strlenbv {
namespace {

struct ThreadFlight {
  InFlightCandidates* candidates = nullptr;
  size_t position = 0;
};
thread_local ThreadFlight t_flight;

void Append(std::vector<std::string>& to, const std::vector<std::string>& from) {
  for (const std::string& what : from) {
    if (std::ranges::find(to, what) == to.end()) to.push_back(what);
  }
}

}  // namespace

InFlightCandidates::InFlightCandidates(size_t count)
    : inFlight_(count), suspect_(count), changedHandlersAlone_(count), own_(count) {}

InFlightCandidates::Flight::Flight(InFlightCandidates& candidates, size_t position)
    : candidates_(candidates), position_(position) {
  {
    std::lock_guard lock(candidates_.mutex_);
    candidates_.inFlight_.at(position_) = true;
  }
  t_flight = {&candidates_, position_};
}

InFlightCandidates::Flight::~Flight() {
  t_flight = {};
  std::lock_guard lock(candidates_.mutex_);
  candidates_.inFlight_.at(position_) = false;
}

bool InFlightCandidates::Suspect(size_t position) const {
  std::lock_guard lock(mutex_);
  return suspect_.at(position);
}

std::vector<size_t> InFlightCandidates::TakeSuspects() {
  std::lock_guard lock(mutex_);
  std::vector<size_t> suspects;
  for (size_t k = 0; k < suspect_.size(); ++k) {
    if (suspect_[k]) suspects.push_back(k);
    suspect_[k] = false;
  }
  return suspects;
}

std::vector<std::string> InFlightCandidates::UnexplainedChanges(size_t position) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> notices;
  for (const Change& change : unattributed_) {
    if (std::ranges::find(change.suspects, position) == change.suspects.end()) continue;
    if (std::ranges::any_of(change.suspects, [&](size_t k) { return changedHandlersAlone_[k]; })) continue;
    for (const std::string& what : change.what)
      Append(notices, {what + ", or a candidate on another worker did while it ran (--jobs 1 tells which)"});
  }
  return notices;
}

std::vector<std::string> InFlightCandidates::OwnChanges(size_t position) const {
  std::lock_guard lock(mutex_);
  return own_.at(position);
}

std::vector<std::string> InFlightCandidates::Check(size_t position) {
  // One check at a time, so that no candidate leaves the flight between a change and its finding.
  std::lock_guard lock(mutex_);
  std::vector<std::string> handlers = RestoreFaultHandlers();
  std::vector<std::string> changes = RestoreThreadSignalState();
  Append(own_.at(position), changes);
  if (handlers.empty()) return changes;
  Change change{{}, handlers};
  for (size_t k = 0; k < inFlight_.size(); ++k) {
    if (inFlight_[k]) change.suspects.push_back(k);
  }
  if (change.suspects.size() == 1 && change.suspects.front() == position) {
    changedHandlersAlone_.at(position) = true;
    Append(own_.at(position), handlers);
    handlers.insert(handlers.end(), changes.begin(), changes.end());
    return handlers;
  }
  for (size_t k : change.suspects) suspect_[k] = true;
  unattributed_.push_back(std::move(change));
  return changes;
}

std::vector<std::string> CheckSignalProtection() {
  if (t_flight.candidates == nullptr) return RestoreSignalProtection();
  return t_flight.candidates->Check(t_flight.position);
}

void LeaveFlightAfterFork() {
  t_flight = {};
}

}  // namespace strlenbv
