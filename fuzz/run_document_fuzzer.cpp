// Arbitrary bytes as a results or sweep document. The reader either refuses them with BadDocument or
// returns a document that compares with itself without a change and renders as a page whose size
// follows the input's, with no control or bidi character of a name shown raw.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "report/html_report.h"
#include "report/report_run.h"
#include "results/run_comparison.h"
#include "results/run_document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace strlenbv;
  using namespace strlenbv::fuzz;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  RunDocument document;
  try {
    document = ReadRunDocument(text, "fuzz.json");
  } catch (const BadDocument&) {
    return 0;
  }
  const Comparison c = CompareRuns(document, document, kDefaultThresholdPercent);
  if (c.slower != 0 || c.faster != 0 || c.verdictsChanged != 0 || c.oneSided != 0)
    Finding("a document changed against itself");
  if (SettingsDifference(document, document) || MachineDifference(document, document))
    Finding("a document differs from itself");
  const std::string page = HtmlReport({ReportRunOf(document)});
  // A sweep's page holds a heat map cell per point: a few hundred bytes for each input byte at most.
  if (page.size() > 100000 + 1000 * size) Finding("a page of " + std::to_string(page.size()) + " bytes");
  for (const std::string_view raw : {"\xe2\x80\xae", "\xe2\x81\xa6", "\x1b"}) {
    if (page.find(raw) != std::string::npos) Finding("a control or bidi character on the page");
  }
  return 0;
}
