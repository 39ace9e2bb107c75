#include "scratch.h"

#include <stdint.h>
#include <sys/mman.h>

namespace spectra {

namespace {

constexpr size_t kHugePage = size_t(2) << 20;

// MADV_POPULATE_WRITE (Linux 5.14), for C libraries whose headers predate it.
#if defined(MADV_POPULATE_WRITE)
constexpr int kPopulateWrite = MADV_POPULATE_WRITE;
#else
constexpr int kPopulateWrite = 23;
#endif

size_t round_up(size_t bytes, size_t unit) { return (bytes + unit - 1) / unit * unit; }

// Scratch of a thirty-second of a huge page or more goes to huge pages (see
// map_scratch).
bool in_huge_pages(size_t bytes) { return 32 * bytes >= kHugePage; }

}  // namespace

// mmap rather than malloc: the call uses no heap and touches no allocator
// state, and a failure is a clean status.
//
// Fresh 4 KiB pages cost a fault each, clearing included, and faults are a
// large share of a mid-sized transform. What one costs depends on the host:
// about 2 us on one virtual machine this was measured on (235 faults, 0.45 ms
// of 1.3, at N = 30030), 12 us on another. A huge page costs about the same
// on both, 65 us: clearing 2 MiB. Scratch of a thirty-second of a huge page
// or more (64 KiB) is therefore mapped with one huge page of slack, so that
// a 2 MiB-aligned range inside it can be marked MADV_HUGEPAGE: the kernel
// then backs it with one fault per 2 MiB. Measured: on the first host the
// two were even at 128 KiB (N = 8192, 160 KiB: 0.17 ms a call against 0.185
// with 40 small pages); on the second, at 64 KiB a huge page takes 66 us
// against 119 for 16 small ones filled by the mmap, and CPLXSPEC at N = 5000
// and 6000 runs twice as fast with it. At 64 KiB a wrong guess costs the
// first host about 35 us a call and the second about 50. Only the aligned
// range is ever touched; the slack stays unbacked. The memory obtained is
// the scratch rounded up to whole 2 MiB pages: at most 32 times the scratch
// at the threshold.
// One mmap and one munmap per call, of the same range. The stagger moves the
// block only where the huge pages have room for it past the scratch, so the
// memory touched stays the scratch rounded up to whole huge pages (at 2^20,
// whose scratch is exactly 10 of them, there is none).
Scratch map_scratch(size_t bytes, size_t stagger) {
  Scratch scratch = {nullptr, nullptr, 0};
  const bool huge = in_huge_pages(bytes);
  const size_t length = huge ? round_up(bytes, kHugePage) + kHugePage : bytes;
  // Small pages are faulted in by the mmap itself: every one of them is
  // touched, and one call that fills them all costs less than a trap per
  // page (7 us a page against 12 on the second host above; REALSPEC at
  // N = 3000 and 4096, 9 and 12 pages, 30 % faster). Huge pages must wait
  // for the advice below, or they would be filled as small ones.
  const int populate = huge ? 0 : MAP_POPULATE;
  void* mapping = mmap(nullptr, length, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | populate, -1, 0);
  if (mapping == MAP_FAILED) return scratch;
  scratch.mapping = mapping;
  scratch.length = length;
  scratch.block = static_cast<double*>(mapping);
  if (!huge) return scratch;
  const uintptr_t aligned = round_up(reinterpret_cast<uintptr_t>(mapping), kHugePage);
  const size_t huge_bytes = round_up(bytes, kHugePage);
  // Advice only: without transparent huge pages the range works as it is.
  madvise(reinterpret_cast<void*>(aligned), huge_bytes, MADV_HUGEPAGE);
  const uintptr_t start = huge_bytes - bytes >= stagger ? aligned + stagger : aligned;
  if (huge_bytes == kHugePage) {
    // A single huge page filled by the advice rather than a fault: 4 us
    // less here, 2-3 % of a call at N = 8192 and 16384. Not for more pages:
    // filling them all at once clears megabytes long before the passes
    // reach them, out of the caches by then, where a fault clears each one
    // just before its first use (2^18 and 2^20 measured 3-6 % slower). Only
    // the scratch's own 4 KiB pages are named, so that without huge pages
    // no more is filled than is touched. Advice only: kernels before 5.14
    // refuse it and the page faults in as it is touched.
    madvise(reinterpret_cast<void*>(aligned), round_up(start + bytes - aligned, 4096),
            kPopulateWrite);
  }
  scratch.block = reinterpret_cast<double*>(start);
  return scratch;
}

void unmap_scratch(const Scratch& scratch) {
  munmap(scratch.mapping, scratch.length);
}

size_t mapped_bytes(size_t bytes) {
  return round_up(bytes, in_huge_pages(bytes) ? kHugePage : 4096);
}

}  // namespace spectra
