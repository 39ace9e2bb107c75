#include "transform_paths.h"

namespace spectra {

PathFunction path_function(Path path) {
  switch (path) {
    case kPathAvx512: return spectra_transform_avx512;
    case kPathAvx2: return spectra_transform_avx2;
    default: return spectra_transform_sse2;
  }
}

}  // namespace spectra
