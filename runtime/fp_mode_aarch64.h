#ifndef SPECTRA_RUNTIME_FP_MODE_AARCH64_H
#define SPECTRA_RUNTIME_FP_MODE_AARCH64_H

// The caller's floating-point mode set aside for one call; see
// fp_environment.h. aarch64: the control register FPCR holds rounding,
// flush-to-zero (FZ), default-NaN (DN), alternative handling (AH, FIZ) and
// the trap enables; <fenv.h> reaches rounding and traps, and its default
// environment keeps DN and the input-denormal trap, so FPCR is used directly.
// Its all-zero value is the IEEE default. The flags live apart, in FPSR,
// where the call's simply add to the caller's; a trap fires only on an
// operation, never on writing FPCR.

#include <stdint.h>

namespace spectra {

class DefaultFpMode {
 public:
  DefaultFpMode() : caller_(__builtin_aarch64_get_fpcr64()) {
    // Writing FPCR can stall the pipeline: only when it is not the default.
    if (caller_ != 0) __builtin_aarch64_set_fpcr64(0);
  }
  ~DefaultFpMode() {
    if (caller_ != 0) __builtin_aarch64_set_fpcr64(caller_);
  }

  DefaultFpMode(const DefaultFpMode&) = delete;
  DefaultFpMode& operator=(const DefaultFpMode&) = delete;

 private:
  const uint64_t caller_;
};

}  // namespace spectra

#endif
