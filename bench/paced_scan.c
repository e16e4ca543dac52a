/* Loaded routines for the change checks (bench/ab_compare_rounds.sh): paced_scan, the C library's
 * strlen called through a pointer, and paced_scan_plus1 to paced_scan_plus8, the same call followed by 1
 * to 8 additions to its result, each waiting for the one before (no branch). Out-of-order execution hides
 * part of them (on one AMD EPYC guest 4 additions made 1.03 to 1.06 times, 1 to 3 less, 5 to 8 not always
 * more), so the script times them against paced_scan and takes the one closest to 5 % slower. A loop of a few
 * steps was tried and is no good: its exit branch costs a misprediction or not depending on the trip count,
 * so one step more made the routine 8 to 20 % slower. */
#include <stddef.h>
#include <string.h>

/* The C library's strlen, called (not expanded inline): the fast scan of a real library. */
static size_t Scan(const char* s) {
  size_t (*volatile scan)(const char*) = strlen;
  return scan(s);
}

#define STEP __asm__ volatile("add $0, %0" : "+r"(n))
#define PACED(name, steps)                                  \
  __attribute__((aligned(16))) size_t name(const char* s) { \
    size_t n = Scan(s);                                     \
    steps;                                                  \
    return n;                                               \
  }

/* The empty statement keeps the call a call: without it the plain routine ends in a jump to strlen and
 * saves the others' return. */
PACED(paced_scan, __asm__ volatile("" : "+r"(n)))
PACED(paced_scan_plus1, STEP)
PACED(paced_scan_plus2, STEP; STEP)
PACED(paced_scan_plus3, STEP; STEP; STEP)
PACED(paced_scan_plus4, STEP; STEP; STEP; STEP)
PACED(paced_scan_plus5, STEP; STEP; STEP; STEP; STEP)
PACED(paced_scan_plus6, STEP; STEP; STEP; STEP; STEP; STEP)
PACED(paced_scan_plus7, STEP; STEP; STEP; STEP; STEP; STEP; STEP)
PACED(paced_scan_plus8, STEP; STEP; STEP; STEP; STEP; STEP; STEP; STEP)
