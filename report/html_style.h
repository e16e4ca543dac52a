// The report page's style sheet: light colours, and dark ones when the browser asks for them.
#pragma once

namespace strlenbv {

inline constexpr const char* kReportStyle = R"css(
:root { color-scheme: light dark; --bg: #ffffff; --fg: #1a1a1a; --muted: #555555; --grid: #d9d9d9;
        --rule: #cccccc; --missing: #eeeeee; --warn: #fff3d6; --warn-edge: #e69f00; --bad: #d55e00;
        --good: #007a5a; }
@media (prefers-color-scheme: dark) {
  :root { --bg: #15171b; --fg: #e8e8e8; --muted: #a9adb4; --grid: #3b3f46; --rule: #444850;
          --missing: #2a2d33; --warn: #3a2f14; --warn-edge: #e69f00; --bad: #ff8a4c; --good: #3fd1a5; }
}
body { background: var(--bg); color: var(--fg); font: 15px/1.45 "DejaVu Sans", Verdana, Arial, sans-serif;
       margin: 0 auto; padding: 1em 1.5em 3em; max-width: 1040px; }
h1 { font-size: 1.6em; margin-bottom: 0.2em; }
h2 { font-size: 1.3em; border-top: 1px solid var(--rule); padding-top: 0.8em; margin-top: 2em; }
h3 { font-size: 1.08em; margin-top: 1.6em; }
.muted { color: var(--muted); }
nav ul { padding-left: 1.2em; }
a { color: inherit; }
table { border-collapse: collapse; margin: 0.5em 0 1em; font-size: 0.92em; }
th, td { text-align: left; padding: 0.2em 0.8em 0.2em 0; border-bottom: 1px solid var(--rule);
         vertical-align: top; }
td.number { text-align: right; font-variant-numeric: tabular-nums; }
.failed, .slower { color: var(--bad); font-weight: bold; }
.passed, .faster { color: var(--good); }
.warning { background: var(--warn); border-left: 4px solid var(--warn-edge); padding: 0.5em 0.8em;
           margin: 0.8em 0; }
figure { margin: 1em 0; overflow-x: auto; }
figure svg { max-width: 100%; height: auto; display: block; }
details summary { cursor: pointer; margin: 0.6em 0; }
.chart-bg { fill: var(--bg); }
.chart-text { fill: var(--fg); }
.chart-muted { fill: var(--muted); }
.chart-axis { stroke: var(--fg); }
.chart-grid { stroke: var(--grid); }
.chart-missing { fill: var(--missing); }
)css";

}  // namespace strlenbv
