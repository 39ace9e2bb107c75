#ifndef SPECTRA_ENGINE_TRANSFORM_PATHS_H
#define SPECTRA_ENGINE_TRANSFORM_PATHS_H

#include "cpu_paths.h"
#include "plan.h"

namespace spectra {

// The transform on one instruction-set path. Each runs every depth of a plan
// with the same bits; none uses fused multiply-add.
//
// Transforms with a plan: DATA holds the input and receives the result in
// natural order; WORK is scratch of plan.depth[0].n values.
using PathFunction = void (*)(const Plan* plan, double* data, double* work);
PathFunction path_function(Path path);

}  // namespace spectra

// The per-path entry points, each compiled for its own instruction set.
extern "C" {
#if defined(__x86_64__)
__attribute__((visibility("hidden"))) void spectra_transform_sse2(
    const spectra::Plan* plan, double* data, double* work);
__attribute__((visibility("hidden"))) void spectra_transform_avx2(
    const spectra::Plan* plan, double* data, double* work);
__attribute__((visibility("hidden"))) void spectra_transform_avx512(
    const spectra::Plan* plan, double* data, double* work);
#elif defined(__aarch64__)
__attribute__((visibility("hidden"))) void spectra_transform_neon(
    const spectra::Plan* plan, double* data, double* work);
#else
__attribute__((visibility("hidden"))) void spectra_transform_portable(
    const spectra::Plan* plan, double* data, double* work);
#endif
}

#endif
