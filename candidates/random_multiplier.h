/* The multiplier of the tool's pseudo-random generator: state := state * multiplier + 1 (mod 2^32).
 * Plain preprocessor text, so that C++ (candidates/random_state.h) and the assembly timed loop read
 * the one value. */
#ifndef STRLENBV_CANDIDATES_RANDOM_MULTIPLIER_H
#define STRLENBV_CANDIDATES_RANDOM_MULTIPLIER_H

#define STRLENBV_RANDOM_MULTIPLIER 0x08088405 /* 134775813 */

#endif
