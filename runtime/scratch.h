#ifndef SPECTRA_RUNTIME_SCRATCH_H
#define SPECTRA_RUNTIME_SCRATCH_H

#include <stddef.h>
#include <stdint.h>

#include "status.h"

namespace spectra {

// Scratch of one call: the working copy and the stage array, n complex values
// each (32*n bytes). At most this many bytes of it live on the caller's
// stack; the rest comes from the operating system, so that a large N can
// neither overflow a thread's stack nor depend on the heap.
constexpr size_t kStackScratchLimit = 64 * 1024;

inline size_t scratch_bytes(int32_t n) { return size_t(n) * 32; }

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

// Runs job(working, stage) with the two scratch arrays of n >= 2 complex values
// (interleaved doubles). Returns kStatusOk, or kStatusNoMemory without running
// the job when the memory cannot be had. The scratch is gone on return.
//
// Both arrays on the stack while they fit the limit together (n <= 2048);
// then, while one fits, the working copy on the stack and only the stage
// array mapped (2048 < n <= 4096): fresh 4 KiB pages cost a fault each, about
// 2 us, and half the pages is half the faults (16 instead of 32 at 4096).
template <class Job>
int32_t with_scratch(int32_t n, Job job) {
  const size_t bytes = scratch_bytes(n);
  const size_t array_bytes = bytes / 2;
  const size_t doubles_per_array = 2 * size_t(n);
  if (bytes <= kStackScratchLimit) {
    double* block = static_cast<double*>(__builtin_alloca(bytes));
    job(block, block + doubles_per_array);
    return kStatusOk;
  }
  if (array_bytes <= kStackScratchLimit) {
    const Scratch stage = map_scratch(array_bytes);
    if (stage.block == nullptr) return kStatusNoMemory;
    double* working = static_cast<double*>(__builtin_alloca(array_bytes));
    job(working, stage.block);
    unmap_scratch(stage);
    return kStatusOk;
  }
  const Scratch scratch = map_scratch(bytes);
  if (scratch.block == nullptr) return kStatusNoMemory;
  job(scratch.block, scratch.block + doubles_per_array);
  unmap_scratch(scratch);
  return kStatusOk;
}

}  // namespace spectra

#endif
