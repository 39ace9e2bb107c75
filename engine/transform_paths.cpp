#include "transform_paths.h"

namespace spectra {

#if defined(__x86_64__)
PathFunction path_function(Path path) {
  switch (path) {
    case kPathAvx512: return spectra_transform_avx512;
    case kPathAvx2: return spectra_transform_avx2;
    default: return spectra_transform_sse2;
  }
}
#elif defined(__aarch64__)
PathFunction path_function(Path) { return spectra_transform_neon; }
#else
PathFunction path_function(Path) { return spectra_transform_portable; }
#endif

}  // namespace spectra
