// A sweep of chosen rows through the run driver: its points counted as work done, one outcome per
// candidate (a failure as it happens, the others when the sweep is over).
#include <algorithm>
#include <chrono>

#include "app/workbench.h"
#include "platform/watchdog.h"

namespace strlenbv {

std::vector<CandidateSweep> Workbench::SweepRows(const std::vector<int>& positions,
                                                 const SweepSettings& settings,
                                                 const std::vector<SweepKernel>& kernels) {
  std::vector<TStrLenFunction> functions;
  std::vector<CandidateOutcome> outcomes;
  for (int position : positions) {
    SetItemIndex(position);
    functions.push_back(StrLenFunction);
    CandidateOutcome outcome = SelectedOutcome(CandidateRun::Sweep);
    outcome.failed = false;
    outcomes.push_back(std::move(outcome));
  }
  // A kernel's outcome only carries its name and digit: it goes to no observer.
  for (const SweepKernel& kernel : kernels) {
    functions.push_back(kernel.function);
    CandidateOutcome outcome;
    outcome.run = CandidateRun::Sweep;
    outcome.name = kernel.name;
    outcome.digit = AlignmentDigit(kernel.function);
    outcomes.push_back(std::move(outcome));
  }
  const auto isRow = [&](size_t c) { return c < positions.size(); };
  const RunScope scope(run_, RunKind::Sweep, static_cast<int>(positions.size()));
  const long long perCandidate = static_cast<long long>(settings.PointCount()) * settings.rounds;
  const long long total = perCandidate * static_cast<long long>(functions.size());
  long long done = 0;
  std::vector<long long> measured(functions.size(), 0);
  // Each candidate's time limit covers all its measurements, spread over the rounds.
  std::vector<double> secondsLeft(functions.size(), Limits.timeoutSeconds.value_or(0));
  SweepHooks hooks;
  if (Limits.timeoutSeconds) {
    // A row that blocks the time-limit signal cannot be stopped: the observers hear it, as in the
    // other runs (the terminal ends the program), instead of the sweep waiting for it for ever.
    std::vector<std::function<void()>> unresponsive;
    for (size_t c = 0; c < functions.size(); ++c)
      unresponsive.push_back(isRow(c) ? UnresponsiveAction(outcomes[c].name) : std::function<void()>{});
    hooks.around = [&, unresponsive](int c, const std::function<void()>& measure) {
      double& left = secondsLeft[static_cast<size_t>(c)];
      const auto start = std::chrono::steady_clock::now();
      {
        CandidateDeadline deadline(std::max(left, 1e-6), unresponsive[static_cast<size_t>(c)]);
        measure();
      }
      left -= std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
  }
  hooks.measured = [&](int c, int, int) {
    ++measured[static_cast<size_t>(c)];
    // A report per point would cost more than a point of a fast candidate.
    if (++done % 32 == 0) {
      run_.Starting(outcomes[static_cast<size_t>(c)].name);
      run_.PointsMeasured(done, total);
    }
  };
  hooks.failed = [&](int c, const SweepFailure& f) {
    // The candidate's sweep is over: the points it will not measure count as done.
    done += perCandidate - measured[static_cast<size_t>(c)] - 1;
    CandidateOutcome& outcome = outcomes[static_cast<size_t>(c)];
    outcome.failed = true;
    // The terminal's line is "strlenbv-cli: NAME: failed at length L, offset O: MESSAGE".
    outcome.failure = f.Reason();
    if (!isRow(static_cast<size_t>(c))) return;
    for (CandidateObserver* observer : observers_) observer->OnCandidateOutcome(outcome);
    run_.Finished();
  };
  std::vector<CandidateSweep> sweeps =
      SweepCandidates(functions, settings, counter_, CounterFrequency, hooks);
  for (size_t c = 0; c < sweeps.size(); ++c) {
    sweeps[c].name = outcomes[c].name;
    sweeps[c].digit = outcomes[c].digit;
    if (sweeps[c].failed || !isRow(c)) continue;
    for (CandidateObserver* observer : observers_) observer->OnCandidateOutcome(outcomes[c]);
    run_.Finished();
  }
  return sweeps;
}

}  // namespace strlenbv
