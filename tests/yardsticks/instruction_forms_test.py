#!/usr/bin/env python3
"""The instructions of each yardstick, read from the library by objdump: each routine uses the
instructions of the sets it says it needs and no wider registers, and every return of a routine that
uses YMM or ZMM registers comes right after VZEROUPPER. This is the one check of the AVX-512BW routine
on a processor without AVX-512."""
import re
import subprocess
import sys

library, objdump = sys.argv[1], sys.argv[2]
text = subprocess.run([objdump, "-d", "--no-show-raw-insn", "-M", "intel", library], check=True,
                      capture_output=True, text=True).stdout

routines = {}
name = None
for line in text.splitlines():
    m = re.match(r"^[0-9a-f]+ <(strlenbv_yard_\w+)>:$", line)
    if m:
        name = m.group(1)
        routines[name] = []
        continue
    if not line.strip():
        name = None
        continue
    m = re.match(r"^\s+[0-9a-f]+:\s+(\S+)\s*(.*)$", line)
    if name and m:
        routines[name].append((m.group(1), m.group(2)))

# General-purpose instructions of the base sets, and what objdump shows of the padding between routines.
BASE = {"mov", "movzx", "and", "or", "xor", "add", "sub", "cmp", "test", "lea", "push", "pop", "xchg", "shr", "shl",
        "shrd", "bsf", "ret", "jmp", "je", "jne", "jz", "jnz", "ja", "jb", "jae", "jbe", "nop", "cs", "data16",
        "int3", "endbr64", "endbr32"}
SSE2 = {"pxor", "movdqa", "pcmpeqb", "pmovmskb", "pminub"}
AVX2 = {"vpxor", "vmovdqa", "vmovdqu", "vpcmpeqb", "vpmovmskb", "vpminub", "vzeroupper", "tzcnt"}  # TZCNT is BMI1
AVX512BW = {"vmovdqa64", "vptestnmb", "kmovq", "kortestq", "vzeroupper"}

# For each routine: instructions it must hold, the instructions its sets allow, and register names it
# must not use.
expect = {
    "strlenbv_yard_sse2": ({"pcmpeqb", "pmovmskb", "pminub", "movdqa"}, BASE | SSE2, r"\b[yz]mm\d|\bk\d\b"),
    "strlenbv_yard_sse42": ({"pcmpistri", "pcmpeqb", "pmovmskb"}, BASE | SSE2 | {"pcmpistri"},
                            r"\b[yz]mm\d|\bk\d\b"),
    "strlenbv_yard_avx2": ({"vpcmpeqb", "vpminub", "vpmovmskb", "vmovdqa", "tzcnt", "vzeroupper"}, BASE | AVX2,
                           r"\bzmm\d|\bk\d\b|\b[xy]mm(1[6-9]|2\d|3[01])\b"),  # VEX reaches registers 0-15
    "strlenbv_yard_avx512bw": ({"vmovdqa64", "vptestnmb", "kortestq", "vzeroupper"}, BASE | AVX512BW, None),
}
failed = 0


def fail(message):
    global failed
    failed += 1
    print("FAILED:", message)


for routine, (needed, allowed, forbidden) in expect.items():
    code = routines.get(routine)
    if not code:
        fail(f"{routine} is not in {library}")
        continue
    mnemonics = {m for m, _ in code}
    for m in sorted(needed - mnemonics):
        fail(f"{routine} has no {m}")
    for m in sorted(mnemonics - allowed):
        fail(f"{routine}: {m} is beyond the sets it says it needs")
    for m, operands in code:
        if forbidden and re.search(forbidden, operands):
            fail(f"{routine}: {m} {operands} uses a register wider than its sets")
        # No VEX or EVEX form in the SSE routines.
        if routine in ("strlenbv_yard_sse2", "strlenbv_yard_sse42") and m.startswith("v"):
            fail(f"{routine}: {m} is an AVX instruction")
    wide = any(re.search(r"\b[yz]mm\d", o) for _, o in code)
    for i, (m, _) in enumerate(code):
        if m == "ret" and wide and (i == 0 or code[i - 1][0] != "vzeroupper"):
            fail(f"{routine}: a return without VZEROUPPER before it (after {code[i - 1][0]})")
    if routine == "strlenbv_yard_avx512bw":
        if not any(re.search(r"\bzmm\d", o) for _, o in code):
            fail(f"{routine} reads no 64-byte blocks")
        # Its blocks are read aligned: every ZMM load is VMOVDQA64.
        for m, o in code:
            if re.search(r"zmm\d+,\s*ZMMWORD PTR", o) and m != "vmovdqa64":
                fail(f"{routine}: {m} {o} is no aligned load")

print(f"{len(expect)} routines checked, {failed} failed")
sys.exit(1 if failed else 0)
