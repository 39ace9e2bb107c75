/*
 * Lets C++ code check what a callable allocates: it runs between the start and stop of the C
 * counter, and the counts that come back can be tested with the predicates or streamed into a
 * message.
 */
#ifndef SPECTRA_TESTS_ALLOCATION_COUNTER_H
#define SPECTRA_TESTS_ALLOCATION_COUNTER_H

#include <ostream>

#include "allocation_counter_c.h"

namespace testing_support {

using AllocationCounts = spectra_allocation_counts;

inline bool no_allocation(const AllocationCounts& c) {
  return c.heap_acquisitions == 0 && c.heap_releases == 0 && c.maps == 0 && c.unmaps == 0;
}

inline bool no_heap(const AllocationCounts& c) {
  return c.heap_acquisitions == 0 && c.heap_releases == 0;
}

inline bool mappings_balanced(const AllocationCounts& c) {
  return c.maps == c.unmaps && c.bytes_mapped == c.bytes_unmapped;
}

// The allocation calls the current thread makes while `body` runs; needs
// allocation_counter.c linked into the executable.
template <class Body>
AllocationCounts count_allocations(Body body) {
  spectra_start_counting();
  // The callable was copied into its parameter before counting began, so copying its captures is
  // not counted.
  body();
  return spectra_stop_counting();
}

}  // namespace testing_support

// Sits in the global namespace because the struct does, and argument-dependent lookup does not
// search the namespace of an alias.
inline std::ostream& operator<<(std::ostream& out, const spectra_allocation_counts& c) {
  return out << "heap " << c.heap_acquisitions << " acquired (" << c.heap_bytes_acquired
             << " B) / " << c.heap_releases << " released (" << c.heap_bytes_released
             << " B); mappings " << c.maps << " (" << c.bytes_mapped << " B) / "
             << c.unmaps << " unmapped (" << c.bytes_unmapped << " B, "
             << c.bytes_resident_at_unmap << " B resident)";
}

#endif
