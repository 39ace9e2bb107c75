/*
 * Maps a Path to the transform entry compiled for that instruction set, for interleaved and for
 * split data; the target architecture fixes at build time which entries there are to choose from.
 */
#include "transform_paths.h"

namespace spectra {

#if defined(__x86_64__)
PathFunction path_function(Path path) {
  switch (path) {
    case kPathAvx512: return spectra_transform_avx512;
    case kPathAvx2: return spectra_transform_avx2;
    // Any other value, kPathBaseline included, gets SSE2, which every x86-64 processor has.
    default: return spectra_transform_sse2;
  }
}
SplitPathFunction split_path_function(Path path) {
  switch (path) {
    case kPathAvx512: return spectra_transform_split_avx512;
    case kPathAvx2: return spectra_transform_split_avx2;
    default: return spectra_transform_split_sse2;
  }
}
#elif defined(__aarch64__)
PathFunction path_function(Path) { return spectra_transform_neon; }
SplitPathFunction split_path_function(Path) { return spectra_transform_split_neon; }
#else
PathFunction path_function(Path) { return spectra_transform_portable; }
SplitPathFunction split_path_function(Path) { return spectra_transform_split_portable; }
#endif

}  // namespace spectra
