"""compare and report read documents with one reader and one change rule: on the same pair they give the
same figures, changes and verdicts; runs of other settings or machines are not compared (compare exits 2
naming the member, report shows them side by side); hostile documents end both with exit 2 naming the
member, in bounded memory, and names are shown with their control and bidi characters escaped."""
import copy
import html
import json
import os
import re
import resource
import subprocess
import sys
import tempfile

from chart_check import Results

cli = sys.argv[1]
results = Results()
MEMORY = 768 << 20  # far below what a document that claims a huge grid would make the report allocate


def limited():
    resource.setrlimit(resource.RLIMIT_AS, (MEMORY, MEMORY))


def run(*args):
    return subprocess.run([cli, *args], capture_output=True, text=True, errors="replace", preexec_fn=limited,
                          timeout=120)


HEAD = {"formatVersion": 1,
        "tool": {"name": "StrLenBV", "version": "1.3.2", "compiler": "GCC-12.2.0", "compilerSettings": "R- Q- O+ x86-64"},
        "machine": {"processorDescription": "Some CPU (family 19), 2994.3 MHz, 8 CPU cores",
                    "vendorAndInstructionSets": "AMD MMX SSE SSE2 SSE3", "tuningTargetName": "Blended_SSE2",
                    "operatingSystemDescription": "Debian GNU/Linux 12 (bookworm)"},
        "counterFrequency": 1000000000, "start": "2024-05-17T14:03:09+02:00", "end": "2024-05-17T14:04:09+02:00"}


def timed(index, name, bench, spread=0.01, reps=22):
    # Repetition i's exact Bench is bench * (1 + spread * (i / (reps - 1) - 0.5) * 2).
    factors = [1 + spread * (2 * i / (reps - 1) - 1) for i in range(reps)]
    return {"index": index, "name": name, "alignment": "0", "verdict": "Timed", "SubBench1": round(bench / 2),
            "SubBench2": round(bench / 2), "Bench": 2 * round(bench / 2),
            "SubBench1Times": [bench / 2 * f / 2780 for f in factors],
            "SubBench2Times": [bench / 2 * f / 3180 for f in factors]}


def failed(index, name):
    return {"index": index, "name": name, "alignment": "0", "verdict": "Failed"}


def bench_document(entries, **extra):
    return dict(HEAD, format="StrLenBV results", command="bench",
                benchStringPageOffsets={"BenchString1": 8, "BenchString2": 260}, results=entries, **extra)


def rounds_document(candidates, rounds=8):
    """candidates: (name, [bench per round])."""
    entries, summary = [], []
    for index, (name, values) in enumerate(candidates):
        for r, v in enumerate(values):
            entries.append(dict(timed(index, name, v), round=r + 1))
        summary.append({"index": index, "name": name, "alignment": "0", "verdict": "Timed", "roundBench": values,
                        "Bench": {"median": 0, "low": 0, "high": 0}})
    return bench_document(entries, rounds=rounds, seed=7, summary=summary)


def sweep_document(candidates, calls=1000):
    points = lambda scale: [[length, offset, (3 + length / 8 + offset / 100) * scale]
                            for length in range(0, 17, 4) for offset in range(4)]
    return dict(HEAD, format="StrLenBV sweep", command="sweep",
                settings={"lengths": {"first": 0, "last": 16, "step": 4}, "offsets": {"first": 0, "last": 3},
                          "lineSize": 64, "calls": calls, "repetitions": 5},
                candidates=[{"index": i, "name": name, "alignment": "0", "verdict": "Swept", "points": points(scale)}
                            for i, (name, scale) in enumerate(candidates)])


def compare_rows(output):
    rows = {}
    for line in output.splitlines()[1:]:
        fields = line.split("\t")
        if len(fields) >= 5:
            rows[fields[0]] = tuple(fields[2:5]) + ((fields[5] if len(fields) > 5 else ""),)
    return rows


def report_rows(page, change_id):
    section = page[page.index('<h2 id="%s">' % change_id):]
    section = section[:section.index("</table>")]
    rows = {}
    for row in re.findall(r"<tr>(.*?)</tr>", section):
        cells = [html.unescape(c) for c in re.findall(r"<t[dh][^>]*>(.*?)</t[dh]>", row)]
        if cells and cells[0] != "Function Name":
            rows[cells[0]] = tuple(cells[2:5]) + ((cells[5] if len(cells) > 5 else ""),)
    return rows, section


with tempfile.TemporaryDirectory() as folder:
    def write(name, document):
        path = os.path.join(folder, name)
        with open(path, "wb") as f:
            f.write(document if isinstance(document, bytes) else json.dumps(document).encode())
        return path

    def page_of(*args):
        out = os.path.join(folder, "page.html")
        if os.path.exists(out):
            os.remove(out)
        made = run("report", *args, "--html", out)
        return made, open(out, encoding="utf-8").read() if os.path.exists(out) else ""

    # The same pair through both commands.
    pairs = {
        "repetitions": (bench_document([timed(0, "StrLen_Slower_a", 1000), timed(1, "StrLen_Within_a", 1000),
                                        timed(2, "StrLen_Same_a", 1000), timed(3, "StrLen_Faster_a", 1000),
                                        timed(4, "StrLen_Breaks_a", 1000), timed(5, "StrLen_Gone_a", 700),
                                        timed(6, "StrLen_Noisy_a", 1000, spread=0.2)]),
                        bench_document([timed(0, "StrLen_Slower_a", 1050), timed(1, "StrLen_Within_a", 1010),
                                        timed(2, "StrLen_Same_a", 1000), timed(3, "StrLen_Faster_a", 900),
                                        failed(4, "StrLen_Breaks_a"), timed(6, "StrLen_Noisy_a", 1030, spread=0.2),
                                        timed(7, "StrLen_New_a", 600)])),
        "rounds": (rounds_document([("StrLen_A_a", [1000, 1003, 998, 1001, 1002, 999, 1000, 1004]),
                                    ("StrLen_B_a", [500, 510, 490, 505, 495, 500, 502, 498])]),
                   rounds_document([("StrLen_A_a", [1051, 1049, 1050, 1053, 1048, 1052, 1050, 1047]),
                                    ("StrLen_B_a", [501, 509, 491, 506, 494, 499, 503, 497])])),
        "sweeps": (sweep_document([("StrLen_A_a", 1.0), ("StrLen_B_a", 1.0)]),
                   sweep_document([("StrLen_A_a", 1.2), ("StrLen_B_a", 1.0)])),
    }
    expected = {"StrLen_Slower_a": "slower", "StrLen_Within_a": "no change shown", "StrLen_Same_a": "no change shown",
                "StrLen_Faster_a": "faster", "StrLen_Breaks_a": "verdict changed", "StrLen_Noisy_a": "no change shown",
                "StrLen_Gone_a": "only in", "StrLen_New_a": "only in", "StrLen_A_a": "slower", "StrLen_B_a": "no change shown"}
    for kind, (before, after) in pairs.items():
        old, new = write(kind + "-old.json", before), write(kind + "-new.json", after)
        compared = run("compare", old, new)
        made, page = page_of(old, new)
        results.check(made.returncode == 0, "%s: report exited %d: %s" % (kind, made.returncode, made.stderr))
        ours, theirs = compare_rows(compared.stdout), report_rows(page, "change-2")[0] if page else {}
        results.check(ours and ours == theirs, "%s: compare and report agree:\n  %s\n  %s" % (kind, ours, theirs))
        for name, row in ours.items():
            results.check(row[3].startswith(expected[name]), "%s: %s is %r" % (kind, name, row))
        results.check(compared.returncode == 1, "%s: compare exits 1 on a slower one: %d" % (kind, compared.returncode))
    rows = compare_rows(run("compare", os.path.join(folder, "rounds-old.json"),
                            os.path.join(folder, "rounds-new.json")).stdout)
    results.check(rows.get("StrLen_A_a", ("",))[0] == "1000 ±0.3 %", "rounds show their interval: %s" % rows)
    made, page = page_of(os.path.join(folder, "rounds-old.json"))
    ranking = page[page.index('id="run-1-ranking"'):]
    ranking = ranking[:ranking.index("</figure>")]
    results.check(ranking.count(">StrLen_A_a (0)</text>") == 1, "the ranking shows a candidate of 8 rounds once")

    # The members that rounds add, null where a point has no interval or no ratio, and a Bench Test's
    # candidates timed more than once a round.
    rounded = copy.deepcopy(pairs["sweeps"][0])
    rounded["settings"].update(rounds=3, seed=5, baseline="StrLen_B_a")
    for c in rounded["candidates"]:
        n = len(c["points"])
        c["intervals"] = [None] + [[p[2] * 0.9, p[2] * 1.1] for p in c["points"][1:]]
        c["roundTimes"] = [[p[2]] * 3 for p in c["points"]]
        if c["name"] != "StrLen_B_a":
            c["ratios"] = [[1.0, 0.9, 1.1]] * (n - 1) + [None]
    twice = rounds_document([("StrLen_A_a", [1000] * 4)], rounds=4)
    twice["command"] = "benchtest"
    twice["results"] += [dict(timed(0, "StrLen_A_a", 1000), round=r + 1) for r in range(4)]
    twice["summary"][0]["roundBench"] = [1000] * 8
    for name, document in (("rounded-sweep.json", rounded), ("twice.json", twice)):
        path = write(name, document)
        compared = run("compare", path, path)
        made, page = page_of(path, path)
        results.check(compared.returncode == 0 and made.returncode == 0,
                      "%s reads: %s %s" % (name, compared.stderr.strip(), made.stderr.strip()))

    # Other settings: not compared.
    bench = pairs["repetitions"][0]
    differing = {
        "rounds": (bench, rounds_document([("StrLen_Slower_a", [1000] * 8)])),
        "benchStringPageOffsets": (bench, dict(bench, benchStringPageOffsets={"BenchString1": 8, "BenchString2": 264})),
        "SubBench1Times": (bench, bench_document([timed(0, "StrLen_Slower_a", 1000, reps=5)])),
        "settings.calls": (pairs["sweeps"][0], sweep_document([("StrLen_A_a", 1.0)], calls=2000)),
    }
    for field, (before, after) in differing.items():
        old, new = write("settings-old.json", before), write("settings-new.json", after)
        compared = run("compare", old, new)
        results.check(compared.returncode == 2 and '"%s"' % field in compared.stderr,
                      "compare of other %s: %d %s" % (field, compared.returncode, compared.stderr.strip()))
        made, page = page_of(old, new)
        rows, section = report_rows(page, "change-2") if page else ({}, "")
        results.check(made.returncode == 0 and "Not compared" in section and "<th>Change</th>" not in section
                      and field in section, "report of other %s: side by side without a change" % field)

    # Other machines: only with --cross-machine, and every line says so; a clock of its own is no other machine.
    before = pairs["repetitions"][0]
    clock = copy.deepcopy(pairs["repetitions"][1])
    clock["machine"]["processorDescription"] = "Some CPU (family 19), 3001.9 MHz, 8 CPU cores"
    other = copy.deepcopy(clock)
    other["machine"]["operatingSystemDescription"] = "Another system"
    old, new, same = write("machine-old.json", before), write("machine-new.json", other), write("clock.json", clock)
    results.check(run("compare", old, same).returncode == 1, "a clock measured anew is the same machine")
    refused = run("compare", old, new)
    results.check(refused.returncode == 2 and '"machine.operatingSystemDescription"' in refused.stderr
                  and "--cross-machine" in refused.stderr, "compare of other machines: " + refused.stderr.strip())
    crossed = run("compare", old, new, "--cross-machine")
    lines = [l for l in crossed.stdout.splitlines()[1:] if l]
    results.check(crossed.returncode == 1 and lines and all("(cross-machine" in l for l in lines),
                  "every cross-machine line says so:\n" + crossed.stdout)
    made, page = page_of(old, new)
    rows, section = report_rows(page, "change-2")
    results.check("Not compared" in section and "--cross-machine" in section and "<th>Change</th>" not in section,
                  "report of other machines: side by side")
    made, page = page_of(old, new, "--cross-machine")
    rows, section = report_rows(page, "change-2")
    results.check(rows and all(r[3].endswith("(cross-machine)") for r in rows.values()),
                  "report --cross-machine marks every row: %s" % rows)
    results.check(compare_rows(crossed.stdout) == rows, "cross-machine: compare and report agree")

    # Names are shown escaped, in the terminal and on the page.
    tricky = "StrLen_\u202Eevil\x1b[2J\u2066_a"
    shown = "StrLen_\\u202Eevil\\u001B[2J\\u2066_a"
    old, new = write("names-old.json", bench_document([timed(0, tricky, 1000)])), \
        write("names-new.json", bench_document([timed(0, tricky, 1000)]))
    compared = run("compare", old, new)
    results.check(compared.returncode == 0 and shown + "\t0\t1000" in compared.stdout and "\u202E" not in compared.stdout
                  and "\x1b" not in compared.stdout, "compare shows the name escaped: %r" % compared.stdout)
    made, page = page_of(old, new)
    results.check(made.returncode == 0 and shown in page and "\u202E" not in page and "\x1b" not in page,
                  "the page shows the name escaped")

    # Hostile documents: exit 2 naming what is wrong, for both commands, within bounded memory.
    sweep = pairs["sweeps"][0]
    def sweep_with(**settings):
        d = copy.deepcopy(sweep)
        d["settings"].update(settings)
        return d
    def bench_with(change):
        d = copy.deepcopy(bench)
        change(d)
        return d
    def sweep_lengths(first, last, step):
        return sweep_with(lengths={"first": first, "last": last, "step": step})
    deep = b'{"format": "StrLenBV results", "formatVersion": 1, "x": ' + b"[" * 100000 + b"]" * 100000 + b"}"
    bad_byte = json.dumps(bench).replace("StrLen_Slower_a", "StrLen_\u00ffSlower_a").encode().replace(b"\xc3\xbf", b"\xff")
    hostile = [
        ("huge lengths.last", sweep_lengths(0, 1 << 31, 1), '"last" is 2147483648, outside 0 to 1048576'),
        ("a grid of 4194308 points", sweep_lengths(0, 1 << 20, 1), "make a grid of 4194308 points, more than"),
        ("a grid of 2^31 points", sweep_with(lengths={"first": 0, "last": 1 << 20, "step": 1},
                                             offsets={"first": 0, "last": 2047}), '"last" is 2047, outside 0 to 63'),
        ("1e9 repetitions", sweep_with(repetitions=1000000000), '"repetitions" is 1000000000, outside'),
        ("negative calls", sweep_with(calls=-5), '"calls" is -5, outside'),
        ("calls of the wrong type", sweep_with(calls="many"), '"calls" is not a whole number'),
        ("points short of the grid", dict(sweep, candidates=[dict(sweep["candidates"][0], points=[])]),
         '"points" has 0 points for a grid of 20'),
        ("a point off the grid", dict(sweep, candidates=[dict(sweep["candidates"][0],
                                                              points=[[1, 0, 1.0]] * 20)]), "not a point of the settings"),
        ("1e9 rounds", bench_with(lambda d: d.update(rounds=1000000000)), '"rounds" is 1000000000, outside'),
        ("negative rounds", bench_with(lambda d: d.update(rounds=-3)), '"rounds" is -3, outside'),
        ("rounds without a summary", bench_with(lambda d: d.update(rounds=2)), "results[0]: \"round\" is missing"),
        ("results of the wrong type", bench_with(lambda d: d.update(results={})), '"results" is not an array'),
        ("a name of the wrong type", bench_with(lambda d: d["results"][0].update(name=5)), '"name" is not a string'),
        ("a negative time", bench_with(lambda d: d["results"][0]["SubBench1Times"].__setitem__(3, -1.0)),
         '"SubBench1Times"[3] is not a time'),
        ("times of two lengths", bench_with(lambda d: d["results"][0]["SubBench2Times"].pop()),
         "have different lengths"),
        ("a long name", bench_with(lambda d: d["results"][0].update(name="StrLen_" + "x" * 2000)),
         '"name" is longer than 1024 bytes'),
        ("a huge string", bench_with(lambda d: d.update(note="x" * 100000)), "a string longer than 65536 bytes"),
        ("deep nesting", deep, "nested deeper than 16 levels"),
        ("a 0xFF byte", bad_byte, "not a JSON document"),
        ("a number out of range", json.dumps(bench).replace('"Bench": 1000', '"Bench": 1e400', 1).encode(),
         "a number out of range"),
    ]
    good = write("good.json", bench)
    for name, document, message in hostile:
        path = write("hostile.json", document)
        compared = run("compare", good, path)
        results.check(compared.returncode == 2 and message in compared.stderr and path in compared.stderr,
                      "compare of %s: %d %s" % (name, compared.returncode, compared.stderr.strip()[:300]))
        made, page = page_of(path)
        results.check(made.returncode == 2 and message in made.stderr and not page,
                      "report of %s: %d %s" % (name, made.returncode, made.stderr.strip()[:300]))

    # A sweep that claims the largest grid and failed at once: the page stays the size of the document.
    empty = sweep_with(lengths={"first": 0, "last": 65535, "step": 1}, offsets={"first": 0, "last": 63})
    empty["candidates"] = [{"index": 0, "name": "StrLen_A_a", "alignment": "0", "verdict": "Failed", "points": [],
                            "failure": {"length": 0, "offset": 0, "message": "faulted"}}]
    made, page = page_of(write("failed-at-once.json", empty))
    results.check(made.returncode == 0 and 0 < len(page) < 200000,
                  "a sweep of 4194304 points that measured none: status %d, a page of %d bytes"
                  % (made.returncode, len(page)))

    # --html is checked before any document is read; --threshold has its limits.
    refused = run("report", os.path.join(folder, "missing.json"), "--html", os.path.join(folder, "no", "page.html"))
    results.check(refused.returncode == 2 and "--html" in refused.stderr and "missing.json" not in refused.stderr,
                  "an --html that cannot be written is found first: " + refused.stderr.strip())
    for value in ("-1", "1000.1", "nan", "x"):
        for command in (["compare", good, good], ["report", good, "--html", os.path.join(folder, "t.html")]):
            refused = run(*command, "--threshold", value)
            results.check(refused.returncode == 2 and "--threshold" in refused.stderr,
                          "%s --threshold %s: %d %s" % (command[0], value, refused.returncode, refused.stderr.strip()))
    results.check("0 to 1000" in run("compare", "--help").stdout, "compare --help gives the threshold's limits")

sys.exit(results.finish())
