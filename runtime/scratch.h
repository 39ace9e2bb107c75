#ifndef SPECTRA_RUNTIME_SCRATCH_H
#define SPECTRA_RUNTIME_SCRATCH_H

#include <stddef.h>
#include <stdint.h>

#include "status.h"

namespace spectra {

// At most this many bytes of a call's scratch live on the caller's stack;
// the rest comes from the operating system, so that a large N can neither
// overflow a thread's stack nor depend on the heap.
constexpr size_t kStackScratchLimit = 64 * 1024;

// Scratch of one call: arrays it cannot do without, and a table that only
// saves sine-cosine evaluations.
struct ScratchNeed {
  size_t arrays;
  size_t table;
};

// Memory from the operating system: at least the requested bytes from
// block, inside one mapping (mapping, length) that unmap_scratch releases.
// block is nullptr when the memory cannot be had.
struct Scratch {
  double* block;
  void* mapping;
  size_t length;
};
Scratch map_scratch(size_t bytes);
void unmap_scratch(const Scratch& scratch);

// Runs job(arrays, table) with need.arrays bytes at arrays and need.table
// bytes at table, or with table null: the job must work either way. Returns
// kStatusOk, or kStatusNoMemory without running the job when the memory
// cannot be had. The scratch is gone on return.
//
// All on the stack while it fits the limit; then, while the arrays fit, the
// arrays on the stack and no table: a fresh 4 KiB page costs a fault, about
// 2 us, more than the table saves at these lengths; beyond that one mapping
// for both.
template <class Job>
int32_t with_scratch(ScratchNeed need, Job job) {
  const size_t bytes = need.arrays + need.table;
  if (bytes <= kStackScratchLimit) {
    double* block = static_cast<double*>(__builtin_alloca(bytes));
    job(block, need.table > 0 ? block + need.arrays / sizeof(double) : nullptr);
    return kStatusOk;
  }
  if (need.arrays <= kStackScratchLimit) {
    job(static_cast<double*>(__builtin_alloca(need.arrays)), static_cast<double*>(nullptr));
    return kStatusOk;
  }
  const Scratch scratch = map_scratch(bytes);
  if (scratch.block == nullptr) return kStatusNoMemory;
  job(scratch.block, need.table > 0 ? scratch.block + need.arrays / sizeof(double) : nullptr);
  unmap_scratch(scratch);
  return kStatusOk;
}

}  // namespace spectra

#endif
