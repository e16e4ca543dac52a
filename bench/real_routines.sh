#!/bin/bash
# Real C libraries' strlen routines, as Debian ships them, judged by validate and audit on both targets:
# the C library's own variants (reached through its debugging symbols, libc6-dbg), musl, dietlibc,
# klibc and libowfat (str_len). Each library's routine is taken out of its static archive and linked
# into a small shared library of its own; each of the C library's variants is a symbol of a small
# library that resolves to the variant inside the loaded C library. Prints one row per routine: target,
# name, what validate says, what audit says, what a short sweep says, the expected verdict and whether
# the tool judged it right (all three as expected), then the reasons the tool gave for each failure.
#
# Expected: a routine passes, except where it needs instructions this processor lacks (the EVEX
# variants need AVX-512, the RTM variant needs RTM) or takes its argument where no C caller puts it
# (klibc's i386 library is built with -mregparm=3 and reads its argument from EAX).
#
#   bench/real_routines.sh [X86_64_BUILD_DIR] [I386_BUILD_DIR]
# Packages (run on demand, so not in scripts/install-deps): libc6-dbg libc6-dbg:i386 musl-dev dietlibc-dev
# libklibc-dev libowfat-dev; the i386 archives of the last four are fetched with apt-get download, since
# their i386 packages cannot be installed beside the multilib compilers. Debian builds newlib for
# arm-none-eabi only (libnewlib-dev, libnewlib-arm-none-eabi): it has no x86 routine to judge.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build64=${1:-$root/build/x86-64}
build32=${2:-$root/build/i386}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rows="$work/rows"
reasons="$work/reasons"
: >"$rows"
: >"$reasons"

flags=$(grep -m1 '^flags' /proc/cpuinfo)
has() { [[ " $flags " == *" $1 "* ]]; }

# The expected verdict of a routine, from its name and the processor's features.
expected() {
  local target=$1 name=$2
  case "$name" in
    glibc_evex512 | glibc_evex) has avx512bw && has avx512vl && has bmi2 || { echo Failed; return; } ;;
    glibc_avx2_rtm) has rtm && has avx2 || { echo Failed; return; } ;;
    glibc_avx2) has avx2 && has bmi2 || { echo Failed; return; } ;;
    klibc) [ "$target" = i386 ] && { echo Failed; return; } ;;
  esac
  echo Passed
}

# The debugging file of a library, found by its build ID.
debug_file() {
  local id
  id=$(readelf -n "$1" 2>/dev/null | sed -n 's/.*Build ID: \([0-9a-f]*\).*/\1/p' | head -1)
  echo "/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug"
}

# libc.so.6 of a target: the one its programs load.
libc_of() {
  if [ "$1" = x86-64 ]; then echo /lib/x86_64-linux-gnu/libc.so.6; else echo /lib/i386-linux-gnu/libc.so.6; fi
}

# A library whose symbols glibc_NAME resolve (as indirect functions) to the C library's __strlen_NAME.
glibc_wrapper() {
  local target=$1 m=$2 out=$3 debug
  debug=$(debug_file "$(libc_of "$target")")
  [ -f "$debug" ] || { echo "no debugging symbols for the C library ($debug): install libc6-dbg" >&2; return 1; }
  {
    cat <<'EOF'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <link.h>
#include <stdlib.h>
/* The variant at `offset` in the loaded C library. */
static void* At(unsigned long offset) {
  Dl_info info;
  struct link_map* map = NULL;
  if (dladdr1((void*)&abort, &info, (void**)&map, RTLD_DL_LINKMAP) == 0 || map == NULL) return NULL;
  return (void*)(map->l_addr + offset);
}
#define ROUTINE(name, offset)                                  \
  static void* name##_resolve(void) { return At(offset); }   \
  size_t name(const char*) __attribute__((ifunc(#name "_resolve")));
EOF
    nm "$debug" | awk '$2 == "t" && $3 ~ /^__strlen_[a-z0-9_]+$/ { sub(/^__strlen_/, "", $3); print "ROUTINE(glibc_" $3 ", 0x" $1 ")" }'
  } >"$out.c"
  gcc $m -O2 -shared -fPIC -o "$out" "$out.c" || return 1
  nm -D --defined-only "$out" | awk '$3 ~ /^glibc_/ { print $3 }'
}

# A library of one object of a static archive, its symbol renamed: ARCHIVE MEMBER SYMBOL NAME.
archive_wrapper() {
  local m=$1 archive=$2 member=$3 symbol=$4 name=$5 out=$6 dir
  dir="$work/obj-$name-$RANDOM"
  mkdir -p "$dir"
  (cd "$dir" && ar x "$archive" "$member") || return 1
  objcopy --redefine-sym "$symbol=$name" "$dir/$member" || return 1
  # dietlibc's routines read its flag __valgrind (set, they never read past the terminator): here a
  # hidden one of the library's own, clear, as in a program not run under valgrind.
  echo '__attribute__((visibility("hidden"))) int __valgrind;' >"$dir/support.c"
  gcc $m -O2 -fPIC -c -o "$dir/support.o" "$dir/support.c" || return 1
  gcc $m -shared -nostdlib -o "$out" "$dir/$member" "$dir/support.o" || return 1
}

# The i386 archives: from the installed packages if they are there, else from the packages' files.
i386_root() {
  local dir="$work/i386-packages"
  if [ ! -d "$dir" ]; then
    mkdir -p "$dir"
    (cd "$dir" && for p in musl-dev dietlibc-dev libklibc-dev libowfat-dev; do
      apt-get download "$p:i386" >/dev/null 2>&1 || echo "apt-get download $p:i386 failed" >&2
    done)
    for deb in "$dir"/*.deb; do [ -f "$deb" ] && dpkg-deb -x "$deb" "$dir/root"; done
  fi
  echo "$dir/root"
}

run_target() {
  local target=$1 build=$2 m r cli candidates=() names=() line
  cli="$build/cli/strlenbv-cli"
  [ -x "$cli" ] || { echo "$target: no $cli, skipped" >&2; return; }
  if [ "$target" = x86-64 ]; then
    m=-m64
    r=""
    archives=("musl:/usr/lib/x86_64-linux-musl/libc.a:strlen.lo:strlen"
              "dietlibc:/usr/lib/x86_64-linux-gnu/diet/lib-x86_64/libc.a:strlen.o:strlen"
              "klibc:/usr/lib/klibc/lib/libc.a:strlen.o:strlen"
              "libowfat:/usr/lib/libowfat.a:str_len.o:str_len")
  else
    m=-m32
    r=$(i386_root)
    archives=("musl:$r/usr/lib/i386-linux-musl/libc.a:strlen.lo:strlen"
              "dietlibc:$r/usr/lib/i386-linux-gnu/diet/lib-i386/libc.a:strlen.o:strlen"
              "klibc:$r/usr/lib/klibc/lib/libc.a:strlen.o:strlen"
              "libowfat:$r/usr/lib/libowfat.a:str_len.o:str_len")
  fi
  local dir="$work/$target"
  mkdir -p "$dir"
  for symbol in $(glibc_wrapper "$target" "$m" "$dir/libreal_glibc.so"); do
    candidates+=(--candidate "$dir/libreal_glibc.so:$symbol")
    names+=("$symbol")
  done
  for entry in "${archives[@]}"; do
    IFS=: read -r name archive member symbol <<<"$entry"
    if [ ! -f "$archive" ]; then
      echo "$target: $name: no $archive, skipped" >&2
      continue
    fi
    archive_wrapper "$m" "$archive" "$member" "$symbol" "$name" "$dir/libreal_$name.so" || continue
    candidates+=(--candidate "$dir/libreal_$name.so:$name")
    names+=("$name")
  done
  # One run of each command over all the routines; the lines come in the order of the names.
  "$cli" "${candidates[@]}" validate "${names[@]}" >"$dir/validate.out" 2>"$dir/validate.err"
  "$cli" "${candidates[@]}" audit "${names[@]}" >"$dir/audit.out" 2>"$dir/audit.err"
  # A short sweep: it must fail the routines validate fails and time the others.
  "$cli" "${candidates[@]}" sweep --lengths 0-64:16 --offsets 0-3 --calls 100 --repetitions 1 --rounds 1 \
    "${names[@]}" >"$dir/sweep.out" 2>"$dir/sweep.err"
  for name in "${names[@]}"; do
    local verdict audit swept want right
    verdict=$(awk -F'\t' -v n="$name" '$1 == n { print $3 }' "$dir/validate.out")
    audit=$(awk -F'\t' -v n="$name" '$1 == n { print $3 }' "$dir/audit.out")
    swept=$(awk -F'\t' -v n="$name" '$1 == n { seen = 1; if ($4 == "Failed") failed = 1 }
      END { print failed ? "Failed" : seen ? "Passed" : "none" }' "$dir/sweep.out")
    want=$(expected "$target" "$name")
    right=no
    [ "$verdict" = "$want" ] && right=yes
    # A routine that passes validation must audit clean; one that fails must not.
    if [ "$want" = Passed ] && [ "$audit" != clean ]; then right=no; fi
    if [ "$want" = Failed ] && [ "$audit" = clean ]; then right=no; fi
    [ "$swept" = "$want" ] || right=no
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$target" "$name" "${verdict:-none}" "${audit:-none}" "$swept" "$want" \
      "$right" >>"$rows"
    grep -E "^strlenbv-cli: $name[: ]" "$dir/validate.err" | sed "s/^/$target validate: /" >>"$reasons"
    grep -E "^strlenbv-cli: $name[: ]" "$dir/sweep.err" | sed "s/^/$target sweep: /" >>"$reasons"
  done
}

run_target x86-64 "$build64"
run_target i386 "$build32"
printf 'target\troutine\tvalidate\taudit\tsweep\texpected\tright\n'
cat "$rows"
echo
cat "$reasons"
echo
awk -F'\t' '{ n++; if ($7 == "yes") right++ } END { printf "%d of %d judged right\n", right, n }' "$rows"
