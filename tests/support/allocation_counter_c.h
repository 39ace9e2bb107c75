#ifndef SPECTRA_TESTS_ALLOCATION_COUNTER_C_H
#define SPECTRA_TESTS_ALLOCATION_COUNTER_C_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Calls of the C allocator and of the mapping functions made on one thread,
 * with their sizes. Heap sizes are the usable sizes of the blocks, so that
 * acquisitions and releases can be compared byte for byte. */
struct spectra_allocation_counts {
  long heap_acquisitions; /* malloc, calloc, realloc, aligned variants */
  long heap_releases;     /* free, and realloc's release of the old block */
  size_t heap_bytes_acquired;
  size_t heap_bytes_released;
  long maps;   /* mmap, and mremap's new mapping */
  long unmaps; /* munmap, and mremap's release of the old one */
  size_t bytes_mapped;
  size_t bytes_unmapped;
  /* Of the bytes munmap released, those resident when it was called (by
   * mincore, in pages): the memory the mappings cost. */
  size_t bytes_resident_at_unmap;
};

/* Counting covers the calling thread only, from start to stop. */
void spectra_start_counting(void);
struct spectra_allocation_counts spectra_stop_counting(void);

#ifdef __cplusplus
}
#endif

#endif
