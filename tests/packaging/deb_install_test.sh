#!/usr/bin/env bash
# Builds the Debian package of one Linux tree, installs it into this system with dpkg -i, runs the
# installed strlenbv-cli and finds its manual page from the PATH, and removes the package again. It
# changes the system, needs root (or sudo) and takes the build's time, so it runs on demand, not in ctest.
# When lintian is installed, its findings are shown and an error or a warning fails the test.
# Usage: tests/packaging/deb_install_test.sh [x86-64|i386]
set -euo pipefail
cd "$(dirname "$0")/../.."
preset=${1:-x86-64}
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
if dpkg-query -W -f='${Status}' strlenbv 2>/dev/null | grep -q 'install ok installed'; then
  echo "deb_install_test: the package strlenbv is installed already; remove it first (dpkg -r strlenbv)" >&2
  exit 2
fi
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "${JOBS:-$(nproc)}"
cpack --preset "$preset"
deb=$(ls -t "build/$preset"/strlenbv_*.deb | head -n 1)
arch=$(dpkg-deb --field "$deb" Architecture)
echo "== $deb"
dpkg-deb --field "$deb" Package Version Architecture Depends
if command -v lintian >/dev/null; then
  # Any error or warning fails the test; the informational and pedantic notes are shown.
  echo "== lintian --display-info --pedantic"
  lintian --fail-on error,warning --display-info --pedantic "$deb" 2>&1 | grep -v '^running with root privileges' ||
    [ "${PIPESTATUS[0]}" -eq 0 ] || { echo "deb_install_test: lintian found errors or warnings" >&2; exit 1; }
fi

remove() { $sudo dpkg -r strlenbv >/dev/null || true; }
trap remove EXIT
$sudo dpkg -i "$deb"
fail() { echo "deb_install_test: $*" >&2; exit 1; }
# From the PATH, in a folder of its own, as a user would run it.
work=$(mktemp -d)
cd "$work"
program=$(command -v strlenbv-cli) || fail "strlenbv-cli is not on the PATH"
[ "$program" = /usr/bin/strlenbv-cli ] || fail "strlenbv-cli is $program, not the package's"
rows=$(strlenbv-cli list | wc -l)
[ "$rows" -eq 133 ] || fail "strlenbv-cli list printed $rows rows"
echo "strlenbv-cli list: $rows rows"
page=$(man -w strlenbv-cli) || fail "man -w strlenbv-cli found no page"
echo "man -w strlenbv-cli: $page"
man strlenbv-cli 2>/dev/null | grep -q -- '--candidate' || fail "the manual page lacks --candidate"
[ -f /usr/share/bash-completion/completions/strlenbv-cli ] || fail "no bash completion"
if [ "$preset" = x86-64 ]; then
  command -v StrLenBV >/dev/null || fail "StrLenBV is not on the PATH"
  man -w StrLenBV >/dev/null || fail "man -w StrLenBV found no page"
  [ -f /usr/share/applications/strlenbv.desktop ] || fail "no desktop file"
fi
cd / && rm -rf "$work"
trap - EXIT
$sudo dpkg -r strlenbv
[ ! -e /usr/bin/strlenbv-cli ] || fail "/usr/bin/strlenbv-cli is still there after dpkg -r"
echo "deb_install_test: $arch package installed, run from the PATH and removed"
