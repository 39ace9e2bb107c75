// Processors with one path, always present (see cpu_paths.h): nothing to
// detect.
#include "cpu_paths.h"

namespace spectra {

bool cpu_supports(Path path) { return path == kPathBaseline; }

// The exact products of the sine-cosine use fma() where the compiler knows
// every processor of the architecture has it (aarch64, POWER, IBM Z), so
// this answers for the build, not the machine.
bool cpu_supports_fma() {
#if defined(__FP_FAST_FMA)
  return true;
#else
  return false;
#endif
}

Path best_path() { return kPathBaseline; }

}  // namespace spectra
