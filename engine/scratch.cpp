#include "scratch.h"

#include <sys/mman.h>

namespace spectra {

// mmap rather than malloc: no allocator state is touched, so the call stays
// async-signal-safe like the stack path, and a failure is a clean status.
double* map_scratch(size_t bytes) {
  void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return block == MAP_FAILED ? nullptr : static_cast<double*>(block);
}

void unmap_scratch(double* block, size_t bytes) { munmap(block, bytes); }

}  // namespace spectra
