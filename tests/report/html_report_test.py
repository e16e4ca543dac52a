"""strlenbv-cli report: the page parses as HTML, holds every chart of every run and the change between runs,
fetches nothing, and each chart renders; bad inputs are refused with exit status 2."""
import copy
import html.parser
import json
import os
import re
import subprocess
import sys
import tempfile

from chart_check import Results, ink_share, parse_svg, render

cli, rsvg = sys.argv[1], sys.argv[2]
results = Results()
# The page's chart classes in light colours, for rendering a chart cut out of the page.
LIGHT = ("<style>.chart-bg{fill:#fff}.chart-text{fill:#111}.chart-muted{fill:#555}.chart-axis{stroke:#111}"
         ".chart-grid{stroke:#ddd}.chart-missing{fill:#eee}</style>")


class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.tags, self.figures, self.style, self.text = [], {}, "", []
        self._figure, self._in_style = None, False

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        self.tags.append((tag, attrs))
        if tag == "figure":
            self._figure = attrs.get("id")
            self.figures[self._figure] = 0
        if tag == "svg" and self._figure is not None:
            self.figures[self._figure] += 1
        self._in_style = tag == "style"

    def handle_endtag(self, tag):
        if tag == "figure":
            self._figure = None
        if tag == "style":
            self._in_style = False

    def handle_data(self, data):
        if self._in_style:
            self.style += data
        self.text.append(data)


def run(*args):
    return subprocess.run([cli, *args], capture_output=True, text=True)


with tempfile.TemporaryDirectory() as folder:
    path = lambda name: os.path.join(folder, name)
    swept = run("sweep", "--lengths", "0-16:4", "--offsets", "0-3", "--calls", "20", "--json", path("sweep.json"),
                "StrLen_RTL", "5")
    results.check(swept.returncode == 0, "the sweep ran: " + swept.stderr)
    sweep = json.load(open(path("sweep.json")))

    # Benchmark and validation documents with the sweep's head, so that no slow run is needed.
    head = {k: sweep[k] for k in ("formatVersion", "tool", "machine", "counterFrequency", "start", "end")}
    def timed(index, name, digit, s1, s2, scale=1.0):
        times = [0.1 * scale * (1 + i / 1000) for i in range(22)]
        return {"index": index, "name": name, "alignment": digit, "verdict": "Timed", "SubBench1": s1,
                "SubBench2": s2, "Bench": s1 + s2, "SubBench1Times": times, "SubBench2Times": times}
    bench = dict(head, format="StrLenBV results", command="bench", results=[
        timed(0, "StrLen_RTL", "0", 300, 700),
        timed(1, "StrLen_QVR_IA32_1_a", "0", 200, 300), timed(2, "StrLen_QVR_IA32_1_b", "4", 200, 310),
        timed(3, "StrLen_QVR_IA32_1_c", "8", 200, 300), timed(4, "StrLen_QVR_IA32_1_d", "C", 200, 300),
        {"index": 5, "name": "StrLen_Broken_x", "alignment": "0", "verdict": "Failed"}])
    later = copy.deepcopy(bench)
    later["results"][0] = timed(0, "StrLen_RTL", "0", 330, 770, 1.1)  # 10 % slower
    validate = dict(head, format="StrLenBV results", command="validate", results=[
        {"index": 0, "name": "StrLen_RTL", "alignment": "0", "verdict": "Passed"},
        {"index": 5, "name": "StrLen_Broken_x", "alignment": "0", "verdict": "Failed"}])
    for name, document in (("bench.json", bench), ("later.json", later), ("validate.json", validate)):
        json.dump(document, open(path(name), "w"))

    made = run("report", path("sweep.json"), path("bench.json"), path("later.json"), path("validate.json"),
               "--html", path("report.html"))
    results.check(made.returncode == 0, "report exited %d: %s" % (made.returncode, made.stderr))
    page_text = open(path("report.html"), encoding="utf-8").read()

    # Bad inputs: not JSON, not a results document, a missing file.
    open(path("bad.json"), "w").write("{ not json")
    json.dump({"format": "something else"}, open(path("other.json"), "w"))
    for bad in ("bad.json", "other.json", "missing.json"):
        refused = run("report", path(bad), "--html", path("bad.html"))
        results.check(refused.returncode == 2 and bad in refused.stderr and not os.path.exists(path("bad.html")),
                      "report of %s: status %d, %s" % (bad, refused.returncode, refused.stderr.strip()))

page = Page()
page.feed(page_text)
page.close()
results.check(page_text.startswith("<!DOCTYPE html>"), "the page is an HTML5 document")
wanted = ["run-1-lengths", "run-1-heat-0", "run-1-heat-1", "run-2-ranking", "run-2-copies", "run-3-ranking",
          "run-3-copies"]
results.check(sorted(page.figures) == sorted(wanted), "the charts are %s" % sorted(page.figures))
results.check(all(count == 1 for count in page.figures.values()), "one chart in each figure")
text = " ".join(page.text)
for phrase in ("Failed", "10.0 %", "slower", "1 passed, 1 failed", "AMD" if "AMD" in sweep["machine"]["vendorAndInstructionSets"] else "Processor"):
    results.check(phrase in text, "the page says %r" % phrase)
results.check("spread 2.0 %" in page_text, "the copies' chart gives the algorithm's alignment spread")

# Nothing outside the page: no scripts, no linked or embedded resources, only links within the page.
outside = [(tag, attrs) for tag, attrs in page.tags
           if tag in ("script", "link", "img", "iframe", "object", "embed", "base") or "src" in attrs
           or not attrs.get("href", "#").startswith("#") or any(k.startswith("on") for k in attrs)]
results.check(not outside, "elements that reach outside the page: %s" % outside[:5])
results.check("url(" not in page.style and "@import" not in page.style, "the style sheet fetches nothing")
results.check("prefers-color-scheme: dark" in page.style, "the style sheet has dark colours")

# Every chart cut out of the page is SVG that renders to more than a blank.
charts = re.findall(r"<svg .*?</svg>", page_text, re.S)
results.check(len(charts) == len(wanted), "%d charts in the page" % len(charts))
for chart in charts:
    standalone = chart.replace("<svg ", '<svg xmlns="http://www.w3.org/2000/svg" ', 1).replace(">", ">" + LIGHT, 1)
    parse_svg(standalone)
    share = ink_share(render(standalone, rsvg))
    results.check(share > 0.01, "a chart renders blank: %.4f inked" % share)

sys.exit(results.finish())
