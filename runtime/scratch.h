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

// Scratch of one call: one or two arrays it cannot do without, the first
// put on the stack in preference to the second, and a table that only saves
// sine-cosine evaluations, which also works with as little as table_least
// bytes (saving fewer).
struct ScratchNeed {
  size_t first;
  size_t second;
  size_t table;
  size_t table_least;
  // The caller's array that the passes alternate with the first array, if
  // any (see stagger_from).
  const void* data;
};

// Where mapped scratch starts within its first 4 KiB page, given the
// caller's array it will alternate with: 1 KiB further into its page than
// the caller's array, to a cache line. A pass reads one of the two arrays and
// writes the other at equal offsets; where those offsets share their low 12
// bits the processor takes loads for stores to the same place and waits on
// them (measured with a caller's array 16 bytes into its page: 8192, 2^16
// and 2^18 9-13 % slower without the stagger; no change for a 64-byte-aligned
// one).
inline size_t stagger_from(const void* data) {
  const size_t page_offset = reinterpret_cast<uintptr_t>(data) % 4096;
  return (page_offset + 1024) % 4096 / 64 * 64;
}

// Memory from the operating system: at least the requested bytes from
// block, inside one mapping (mapping, length) that unmap_scratch releases.
// block is nullptr when the memory cannot be had. Where it costs no memory
// (scratch mapped in huge pages with room to spare in the last one), block
// starts `stagger` bytes (< 4096) into its page; else at the page's start.
struct Scratch {
  double* block;
  void* mapping;
  size_t length;
};
Scratch map_scratch(size_t bytes, size_t stagger);
void unmap_scratch(const Scratch& scratch);

// The memory map_scratch obtains for `bytes`: whole pages of the size it
// backs them with.
size_t mapped_bytes(size_t bytes);

// The table bytes to map beside `arrays` mapped bytes: the full table
// unless the least one is had with less memory (a page fewer).
inline size_t mapped_table(size_t arrays, const ScratchNeed& need) {
  if (need.table_least < need.table &&
      mapped_bytes(arrays + need.table_least) < mapped_bytes(arrays + need.table))
    return need.table_least;
  return need.table;
}

// Runs job(first, second, table, table_bytes) with need.first and
// need.second bytes at the first two addresses and table_bytes (need.table,
// or need.table_least) at the third, or with table null and table_bytes 0:
// the job must work either way. Returns kStatusOk, or kStatusNoMemory without
// running the job when the memory cannot be had. The scratch is gone on
// return.
//
// Fresh pages cost a fault each, 2 to 12 us on the hosts measured (see
// map_scratch), so as much as fits the limit stays on the stack, in this
// order: everything (with the least table where only that fits); the two
// arrays (the table left out: its pages cost more than the angles it saves
// at these lengths); the first array, with the rest mapped; else all of it
// mapped, with the least table where that takes fewer pages.
template <class Job>
int32_t with_scratch(const ScratchNeed& need, Job job) {
  const size_t arrays = need.first + need.second;
  if (arrays <= kStackScratchLimit) {
    size_t table = 0;
    if (arrays + need.table <= kStackScratchLimit)
      table = need.table;
    else if (arrays + need.table_least <= kStackScratchLimit)
      table = need.table_least;
    char* block = static_cast<char*>(__builtin_alloca(arrays + table));
    job(reinterpret_cast<double*>(block), reinterpret_cast<double*>(block + need.first),
        table > 0 ? reinterpret_cast<double*>(block + arrays) : nullptr, table);
    return kStatusOk;
  }
  const bool first_on_stack = need.first <= kStackScratchLimit;
  const size_t mapped_arrays = first_on_stack ? need.second : arrays;
  const size_t table = mapped_table(mapped_arrays, need);
  const Scratch scratch = map_scratch(mapped_arrays + table, stagger_from(need.data));
  if (scratch.block == nullptr) return kStatusNoMemory;
  char* rest = reinterpret_cast<char*>(scratch.block);
  char* first = first_on_stack ? static_cast<char*>(__builtin_alloca(need.first)) : rest;
  if (!first_on_stack) rest += need.first;
  job(reinterpret_cast<double*>(first), reinterpret_cast<double*>(rest),
      table > 0 ? reinterpret_cast<double*>(rest + need.second) : nullptr, table);
  unmap_scratch(scratch);
  return kStatusOk;
}

}  // namespace spectra

#endif
