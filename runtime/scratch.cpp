#include "scratch.h"

#include <stdint.h>
#include <sys/mman.h>

namespace spectra {

namespace {

constexpr size_t kHugePage = size_t(2) << 20;

size_t round_up(size_t bytes, size_t unit) { return (bytes + unit - 1) / unit * unit; }

}  // namespace

// mmap rather than malloc: the call uses no heap and touches no allocator
// state, and a failure is a clean status.
//
// Fresh 4 KiB pages cost a fault each (about 2 us here, clearing included),
// and faults are a large share of a mid-sized transform: 235 of them, 0.45 ms
// of 1.3, at N = 30030. Scratch of a sixteenth of a huge page or more is
// therefore mapped with one huge page of slack, so that a 2 MiB-aligned range
// inside it can be marked MADV_HUGEPAGE: the kernel then backs it with one
// fault per 2 MiB, which costs about as much as 32 small ones (measured: the
// two are even at 128 KiB; at N = 8192, 160 KiB, one huge page took about
// 0.17 ms a call against 0.185 with 40 small ones, and 0.16-0.17 against
// 0.22 with 56 for REALSPEC). Only the aligned range is ever touched; the
// slack stays unbacked. The memory obtained is the scratch rounded up to
// whole 2 MiB pages: at most sixteen times the scratch at the threshold.
// One mmap and one munmap per call, of the same range. The stagger moves the
// block only where the huge pages have room for it past the scratch, so the
// memory touched stays the scratch rounded up to whole huge pages (at 2^20,
// whose scratch is exactly 10 of them, there is none).
Scratch map_scratch(size_t bytes, size_t stagger) {
  Scratch scratch = {nullptr, nullptr, 0};
  const bool huge = 16 * bytes >= kHugePage;
  const size_t length = huge ? round_up(bytes, kHugePage) + kHugePage : bytes;
  void* mapping = mmap(nullptr, length, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) return scratch;
  scratch.mapping = mapping;
  scratch.length = length;
  uintptr_t start = reinterpret_cast<uintptr_t>(mapping);
  if (huge) {
    start = round_up(start, kHugePage);
    // Advice only: without transparent huge pages the range works as it is.
    madvise(reinterpret_cast<void*>(start), round_up(bytes, kHugePage),
            MADV_HUGEPAGE);
  }
  if (huge && round_up(bytes, kHugePage) - bytes >= stagger) start += stagger;
  scratch.block = reinterpret_cast<double*>(start);
  return scratch;
}

void unmap_scratch(const Scratch& scratch) {
  munmap(scratch.mapping, scratch.length);
}

}  // namespace spectra
