"""sweep --svg: the chart is XML, rsvg-convert renders it with its lines and text, and the checks reject a
blank or broken chart."""
import os
import subprocess
import sys
import tempfile

from chart_check import Results, SVG, has_colour, ink_share, parse_svg, render

cli, rsvg = sys.argv[1], sys.argv[2]
results = Results()

with tempfile.TemporaryDirectory() as folder:
    chart = os.path.join(folder, "sweep.svg")
    run = subprocess.run([cli, "sweep", "--lengths", "0-64:8", "--offsets", "0-3", "--calls", "50",
                          "--svg", chart, "StrLen_RTL", "5"], capture_output=True, text=True)
    results.check(run.returncode == 0, "sweep --svg exited %d: %s" % (run.returncode, run.stderr))
    text = open(chart, encoding="utf-8").read()

root = parse_svg(text)
texts = " ".join("".join(t.itertext()) for t in root.iter(SVG + "text"))
results.check(len(list(root.iter(SVG + "polyline"))) == 2, "one line per candidate")
results.check(len(list(root.iter(SVG + "polygon"))) == 2, "one band per candidate")
for wanted in ("time per call", "string length [bytes]", "time per call [ns]", "StrLen_RTL",
               "StrLen_QVR_IA32_1_a", "MHz"):
    results.check(wanted in texts, "the chart's text holds %r" % wanted)

image = render(text, rsvg)
results.check(image[0] >= 900 and image[1] >= 400, "rendered at its size: %dx%d" % image[:2])
share = ink_share(image)
results.check(0.02 < share < 0.6, "the render has lines and text, not a blank page: %.3f inked" % share)
for colour in ("#0072B2", "#E69F00"):
    results.check(has_colour(image, colour), "the render shows the series colour " + colour)

# The checks themselves: a chart with its background only is blank, a cut one does not render.
blank = text[:text.index("<text")] + "</svg>\n"
results.check(ink_share(render(blank, rsvg)) < 0.001, "a blank chart is seen as blank")
cut = text[: len(text) // 2]
try:
    parse_svg(cut)
    results.check(False, "a cut chart is refused as XML")
except Exception:
    results.check(True, "")
try:
    render(cut, rsvg)
    results.check(False, "rsvg-convert refuses a cut chart")
except subprocess.CalledProcessError:
    results.check(True, "")

sys.exit(results.finish())
