#ifndef SPECTRA_ENGINE_CPU_PATHS_H
#define SPECTRA_ENGINE_CPU_PATHS_H

#include "plan.h"

namespace spectra {

// The instruction-set paths of the engine. Each runs every depth of a plan,
// with bit-identical results: they differ only in how many values one
// instruction carries. None uses fused multiply-add.
enum Path : int {
  kPathSse2 = 0,    // baseline x86-64, one complex value per operation
  kPathAvx2 = 1,    // two complex values per operation
  kPathAvx512 = 2,  // four complex values per operation
  kPathCount = 3
};

// Whether this CPU and operating system can run path (CPUID for the
// instructions, XGETBV for the OS saving the wider registers). Detected once
// and cached in a relaxed atomic; detection is idempotent.
bool cpu_supports(Path path);

// Whether this CPU has fused multiply-add (used only by the sine-cosine's
// exact products, never by the transform).
bool cpu_supports_fma();

// The widest path cpu_supports.
Path best_path();

// Transforms with a plan: DATA holds the input and receives the result in
// natural order; WORK is scratch of plan.depth[0].n values.
using PathFunction = void (*)(const Plan* plan, double* data, double* work);
PathFunction path_function(Path path);

}  // namespace spectra

// The per-path entry points, each compiled for its own instruction set.
extern "C" {
__attribute__((visibility("hidden"))) void spectra_transform_sse2(
    const spectra::Plan* plan, double* data, double* work);
__attribute__((visibility("hidden"))) void spectra_transform_avx2(
    const spectra::Plan* plan, double* data, double* work);
__attribute__((visibility("hidden"))) void spectra_transform_avx512(
    const spectra::Plan* plan, double* data, double* work);
}

#endif
