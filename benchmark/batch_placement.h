// Where the timed batch runs from for a candidate.
//
// On the machines measured, a call from the program's batch to a routine in a shared library cost
// about 0.9 ns more than a call to a routine of the program, and the same batch copied next to the
// library paid nothing extra (bench/call_placement.cpp). A routine of
// another loaded object is therefore timed from a copy of the batch placed near it, at the page
// offset of the program's own batch, so that it is timed on the footing of a built-in candidate.
#pragma once

#include <cstdint>

#include "candidates/call_convention.h"
#include "candidates/strlen_function.h"

namespace strlenbv {

using TimedBatch = uint32_t (*)(const void* fn, const char* base, uint32_t bound, uint32_t calls,
                                uint32_t state);

// Which batch: the workload's draws (bench, benchtest, align-check), or one pointer for every call
// (sweep).
enum class BatchKind { kDrawn, kFixed };

struct BatchPlacement {
  TimedBatch batch;
  bool copied;  // the batch is a copy placed near the candidate
};

// The program's batch of `kind` for `convention` when the candidate lies in the program (or no place
// near it is free), else a copy near the candidate, made on the first request and kept for the process.
BatchPlacement TimedBatchFor(TStrLenFunction candidate, CallConvention convention,
                             BatchKind kind = BatchKind::kDrawn);

}  // namespace strlenbv
