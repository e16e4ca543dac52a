#include "cli/timing_noise_check.h"

#include <cstdio>
#include <optional>

#include "platform/os_error.h"
#include "platform/processor_binding.h"
#include "platform/terminal.h"

namespace strlenbv {

using json = nlohmann::ordered_json;

namespace {

json Optional(const std::optional<double>& value) {
  return value ? json(*value) : json(nullptr);
}

bool IsTimedCommand(const CLI::App& app) {
  for (const char* name : {"bench", "benchtest", "align-check", "sweep"}) {
    if (app.got_subcommand(name)) return true;
  }
  return false;
}

}  // namespace

json TimingEnvironmentJson(TimingNoiseWatch& watch) {
  watch.Finish();
  const TimingEnvironment& e = watch.Environment();
  json findings = json::array();
  for (const NoiseFinding& f : e.findings)
    findings.push_back({{"check", f.check}, {"text", f.text}, {"advice", f.advice}});
  return {{"processor", e.processor},
          {"allowedProcessors", e.allowed},
          {"siblings", e.siblings},
          {"governor", e.governor},
          {"boost", e.boost ? json(*e.boost) : json(nullptr)},
          {"hypervisor", e.hypervisor},
          {"otherLoad", Optional(e.otherLoad)},
          {"siblingLoad", Optional(e.siblingLoad)},
          {"steal", Optional(e.steal)},
          {"findings", std::move(findings)}};
}

void PrintTimingFindings(TerminalView& view, const TimingEnvironment& e, size_t first) {
  for (size_t i = first; i < e.findings.size(); ++i)
    view.Note("strlenbv-cli: timings may be unreliable: " + e.findings[i].text + " " + e.findings[i].advice);
}

void AddTimingNoiseCheck(CLI::App& app, CommandRun& run) {
  auto pin = std::make_shared<std::optional<int>>();
  app.add_option_function<int>(
         "--pin", [pin](int processor) { *pin = processor; },
         "Run on processor CPU only (the timed work and everything else of the command)")
      ->type_name("CPU")
      ->check(CLI::NonNegativeNumber);
  app.final_callback([&app, &run, pin] {
    if (!run) return;
    const bool timed = IsTimedCommand(app);
    run = [inner = run, pin, timed](CliContext& context) {
      if (*pin) {
        try {
          PinCallingThread(**pin);
        } catch (const OsError& error) {
          std::fprintf(stderr, "strlenbv-cli: --pin %d: %s\n", **pin, error.what());
          return kExitUsage;
        }
      }
      if (!timed) return inner(context);
      TimingNoiseWatch watch(ThisProcessNoiseSources());
      PrintTimingFindings(context.view, watch.Environment(), 0);
      const size_t before = watch.Environment().findings.size();
      context.noiseWatch = &watch;
      const int status = inner(context);
      context.noiseWatch = nullptr;
      watch.Finish();
      PrintTimingFindings(context.view, watch.Environment(), before);
      return status;
    };
  });
}

}  // namespace strlenbv
