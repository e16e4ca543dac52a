"""Every SVG the tool writes is well-formed XML, whatever the candidates are called: sweep --svg (times, ratios
to a baseline, one length) and every chart of report's page, for names with markup, a right-to-left
override, a byte outside UTF-8 and long names of many-byte characters cut for their labels."""
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

from chart_check import SVG, Results, parse_svg

cli, routines = sys.argv[1], sys.argv[2]
results = Results()
RLO = b"\xe2\x80\xae"  # U+202E, right-to-left override
HOSTILE = [
    b"Evil" + RLO + b"<b>&amp;\"'_" + b"\xc3\xa9" * 26 + b"\xe2\x82\xac" * 6,  # cut inside its characters
    b"Stray\xff\xfeBytes",
    b"Quote\" & <Less>",
]
BIDI = re.compile("[\u202a-\u202e\u2066-\u2069]")


def run(args, folder):
    process = subprocess.run([os.fsencode(cli)] + args, capture_output=True, cwd=folder)
    return process.returncode, process.stderr.decode("utf-8", "replace")


def check_svg(text, what):
    """Parses the SVG text, returns its root, and checks that no reordering character got through."""
    try:
        root = parse_svg(text) if text.lstrip().startswith("<?xml") else ET.fromstring(text)
    except Exception as error:  # noqa: BLE001 - any parse error fails the check
        results.check(False, "%s is not well-formed XML: %s" % (what, error))
        return None
    results.check(True, "")
    shown = " ".join(root.itertext())
    results.check(not BIDI.search(shown), "%s shows a bidi control character raw" % what)
    return root


def loads(names):
    args = []
    for name in names:
        args += [b"--candidate", os.fsencode(routines) + b":usercand_strlen=" + name]
    return args


with tempfile.TemporaryDirectory() as folder:
    names = loads(HOSTILE)
    grid = [b"--offsets", b"0-1", b"--calls", b"20", b"--rounds", b"3"]
    lengths = [b"--lengths", b"0-64:16"]
    charts = {}
    for kind, extra in (("times", lengths), ("ratios", lengths + [b"--baseline", HOSTILE[1]]),
                        ("one length", [b"--lengths", b"32"])):
        svg = os.path.join(folder, kind.replace(" ", "_") + ".svg")
        jsonfile = os.path.join(folder, kind.replace(" ", "_") + ".json")
        status, err = run(names + [b"sweep"] + grid + extra + [b"--svg", os.fsencode(svg), b"--json",
                                                                os.fsencode(jsonfile)] + HOSTILE, folder)
        results.check(status == 0, "sweep (%s) exited %d: %s" % (kind, status, err))
        if status != 0:
            continue
        with open(svg, "rb") as f:
            text = f.read().decode("utf-8")  # raises on bytes outside UTF-8
        root = check_svg(text, "sweep --svg (%s)" % kind)
        charts[kind] = (root, text, jsonfile)
    if "times" in charts:
        root, text, _ = charts["times"]
        results.check("\\u202E" in text, "the override is shown escaped as \\u202E")
        results.check("\\xFF" in text, "the stray byte is shown escaped as \\xFF")
        circles = list(root.iter(SVG + "circle"))
        results.check(len(circles) == 3 * 5, "a marker per candidate and length: %d" % len(circles))
        results.check(all(c.find(SVG + "title") is not None for c in circles), "every marker has its title")
        labels = ["".join(t.itertext()) for t in root.iter(SVG + "text")]
        results.check(any(label.endswith("...") and "\u00e9" in label for label in labels),
                      "the long name is cut between characters: %s" % labels)
    if "ratios" in charts:
        root, text, _ = charts["ratios"]
        results.check("relative to" in text and len(list(root.iter(SVG + "polyline"))) == 2,
                      "the ratio chart has a line per candidate but the baseline")
    if "one length" in charts:
        root, text, _ = charts["one length"]
        results.check(len(list(root.iter(SVG + "polyline"))) == 0 and len(list(root.iter(SVG + "rect"))) > 3,
                      "a sweep of one length draws bars")

    # The report's page: every inline chart of the sweeps, and of a benchmark of hostile names.
    quick = [b"--candidate", os.fsencode(routines) + b":usercand_quick=" + RLO + b"Q<&>_a",
             b"--candidate", os.fsencode(routines) + b":usercand_quick=Q\"'_b"]
    bench = os.path.join(folder, "bench.json")
    status, err = run(quick + [b"bench", b"--json", os.fsencode(bench), RLO + b"Q<&>_a", b"Q\"'_b"], folder)
    results.check(status == 0, "bench exited %d: %s" % (status, err))
    page = os.path.join(folder, "report.html")
    documents = [os.fsencode(c[2]) for c in charts.values()] + ([os.fsencode(bench)] if status == 0 else [])
    status, err = run([b"report", b"--html", os.fsencode(page)] + documents, folder)
    results.check(status == 0, "report exited %d: %s" % (status, err))
    if status == 0:
        with open(page, encoding="utf-8") as f:
            html = f.read()
        svgs = re.findall(r"<svg\b.*?</svg>", html, re.S)
        results.check(len(svgs) >= 8, "the page holds the sweeps' and the benchmark's charts: %d" % len(svgs))
        for i, svg in enumerate(svgs):
            check_svg(svg, "the page's chart %d" % i)

sys.exit(results.finish())
