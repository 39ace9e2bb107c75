#ifndef SPECTRA_RUNTIME_FP_MODE_Z_H
#define SPECTRA_RUNTIME_FP_MODE_Z_H

// The caller's floating-point mode set aside for one call; see
// fp_environment.h. IBM Z: the floating-point control register FPC holds the
// exception masks (which enable traps), the flags, the data-exception code
// and the binary and decimal rounding modes; binary floating point has no
// flush-to-zero. <fenv.h> would reach all of it, but the register is one
// instruction away. A trap fires only on an operation, never on writing FPC.

#include <stdint.h>

namespace spectra {

class DefaultFpMode {
 public:
  DefaultFpMode() : caller_(__builtin_s390_efpc()) {
    // Everything zero (nearest, no masks) except the caller's flags, to
    // which the call's are added.
    __builtin_s390_sfpc(caller_ & kFlags);
  }
  ~DefaultFpMode() {
    __builtin_s390_sfpc((caller_ & ~kFlags) | (__builtin_s390_efpc() & kFlags));
  }

  DefaultFpMode(const DefaultFpMode&) = delete;
  DefaultFpMode& operator=(const DefaultFpMode&) = delete;

 private:
  static constexpr unsigned kFlags = 0x00f80000;  // invalid .. inexact

  const unsigned caller_;
};

}  // namespace spectra

#endif
