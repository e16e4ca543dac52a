#!/usr/bin/env python3
"""Runs commands in turn (A B A B ...) pinned to one processor and reports each one's median and range.

  bench/ab_pairs.py --cpu 3 --pairs 5 [--metric NAME=REGEX ...] LABEL=COMMAND LABEL=COMMAND ...

Each round runs every command once, in the order given. A command's wall time is always measured;
each --metric adds the number REGEX's first group finds in its output (commands without it give none).
"""
import argparse
import re
import shlex
import statistics
import subprocess
import sys
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cpu", required=True)
    parser.add_argument("--pairs", type=int, default=5)
    parser.add_argument("--metric", action="append", default=[])
    parser.add_argument("commands", nargs="+")
    args = parser.parse_args()
    metrics = [m.split("=", 1) for m in args.metric]
    commands = [c.split("=", 1) for c in args.commands]
    results = {}  # (label, metric) -> values
    for round_ in range(args.pairs):
        for label, command in commands:
            start = time.monotonic()
            run = subprocess.run(["taskset", "-c", args.cpu] + shlex.split(command), capture_output=True,
                                 text=True)
            wall = time.monotonic() - start
            results.setdefault((label, "wall s"), []).append(wall)
            line = f"round {round_ + 1} {label}: wall {wall:.2f} s"
            for name, pattern in metrics:
                found = re.search(pattern, run.stdout)
                if found:
                    value = float(found.group(1))
                    results.setdefault((label, name), []).append(value)
                    line += f", {name} {value:.2f}"
            if run.returncode != 0:
                line += f" (exit status {run.returncode})"
            print(line, flush=True)
    for (label, name), values in results.items():
        print(f"{label} {name}: median {statistics.median(values):.2f}, "
              f"min {min(values):.2f}, max {max(values):.2f} ({len(values)} runs)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
