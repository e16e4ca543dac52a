// Whose candidate changed the fault handlers, when candidates run on several worker threads at once.
//
// The alternate stack and the signal mask are the thread's own, so a change of them is its candidate's.
// The handlers are the process's: a worker that finds them changed cannot tell which of the candidates
// running at that moment changed them, and puts them back before their culprit's own check could see
// it. So every candidate in flight at that moment (from its check before its tests to the end of its
// check after them; the culprit is among them) becomes a suspect, to be validated again alone.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace strlenbv {

class InFlightCandidates {
 public:
  explicit InFlightCandidates(size_t count);

  // Candidate `position` in flight on the calling thread: its signal protection checks
  // (CheckSignalProtection) count it in while this lives.
  class Flight {
   public:
    Flight(InFlightCandidates& candidates, size_t position);
    ~Flight();
    Flight(const Flight&) = delete;
    Flight& operator=(const Flight&) = delete;

   private:
    InFlightCandidates& candidates_;
    size_t position_;
  };

  // True when a change of the handlers was found while `position` was in flight beside others.
  bool Suspect(size_t position) const;
  // The suspects in list order; they are no longer suspects once run again (in one Flight each, one
  // at a time): their outcomes then are their own.
  std::vector<size_t> TakeSuspects();
  // After the suspects ran again alone: the notices for `position` that no run of its own could give,
  // when its first run was among candidates of which none changed the handlers again when alone.
  std::vector<std::string> UnexplainedChanges(size_t position) const;
  // What the checks found changed by `position` itself: its thread's signal state, and the handlers
  // when it was the only candidate in flight.
  std::vector<std::string> OwnChanges(size_t position) const;

 private:
  friend std::vector<std::string> CheckSignalProtection();
  std::vector<std::string> Check(size_t position);

  struct Change {
    std::vector<size_t> suspects;
    std::vector<std::string> what;
  };

  mutable std::mutex mutex_;
  std::vector<bool> inFlight_;
  std::vector<bool> suspect_;
  std::vector<bool> changedHandlersAlone_;
  std::vector<std::vector<std::string>> own_;
  std::vector<Change> unattributed_;
};

// RestoreSignalProtection for the calling thread's candidate: what it changed, with the notices of
// RestoreSignalProtection. In a Flight, a change of the handlers found while other candidates are in
// flight makes them all suspects and is no notice of this one's.
std::vector<std::string> CheckSignalProtection();

// In a child process forked from a worker: its checks are the child's own, outside any Flight.
void LeaveFlightAfterFork();

}  // namespace strlenbv
