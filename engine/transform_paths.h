#ifndef SPECTRA_ENGINE_TRANSFORM_PATHS_H
#define SPECTRA_ENGINE_TRANSFORM_PATHS_H

#include "cpu_paths.h"
#include "plan.h"

namespace spectra {

// The transform on one instruction-set path. Each runs every depth of a plan
// with the same bits; none uses fused multiply-add.
//
// Transforms with a plan: DATA holds the input and receives the result in
// natural order; WORK is scratch of 2 * plan.depth[0].n doubles. DATA is
// interleaved, or, for the split form, n real parts in RE and n imaginary
// parts in IM, which also serve as one of the two arrays the passes
// alternate between; the split form keeps WORK split too (n real parts,
// then n imaginary parts), so no pass moves a double between lanes.
using PathFunction = void (*)(const Plan* plan, double* data, double* work);
using SplitPathFunction = void (*)(const Plan* plan, double* re, double* im, double* work);
PathFunction path_function(Path path);
SplitPathFunction split_path_function(Path path);

}  // namespace spectra

// The per-path entry points, each compiled for its own instruction set.
#define SPECTRA_PATH_ENTRIES(name)                                              \
  __attribute__((visibility("hidden"))) void spectra_transform_##name(          \
      const spectra::Plan* plan, double* data, double* work);                   \
  __attribute__((visibility("hidden"))) void spectra_transform_split_##name(    \
      const spectra::Plan* plan, double* re, double* im, double* work);
extern "C" {
#if defined(__x86_64__)
SPECTRA_PATH_ENTRIES(sse2)
SPECTRA_PATH_ENTRIES(avx2)
SPECTRA_PATH_ENTRIES(avx512)
#elif defined(__aarch64__)
SPECTRA_PATH_ENTRIES(neon)
#else
SPECTRA_PATH_ENTRIES(portable)
#endif
}
#undef SPECTRA_PATH_ENTRIES

#endif
