#ifndef SPECTRA_RUNTIME_FP_MODE_X86_H
#define SPECTRA_RUNTIME_FP_MODE_X86_H

// The caller's floating-point mode set aside for one call; see
// fp_environment.h. x86-64: the SSE control register MXCSR, with
// flush-to-zero and denormals-are-zero beside rounding and exception masks.
// The libraries compute in double in SSE registers and use no long double,
// so the x87 control word never reaches the results and is left alone.

#include <xmmintrin.h>

namespace spectra {

class DefaultFpMode {
 public:
  DefaultFpMode() : caller_(_mm_getcsr()) { _mm_setcsr(kDefault); }
  // Setting a flag in MXCSR raises no trap even where the caller unmasked it.
  ~DefaultFpMode() { _mm_setcsr(caller_ | (_mm_getcsr() & kFlags)); }

  DefaultFpMode(const DefaultFpMode&) = delete;
  DefaultFpMode& operator=(const DefaultFpMode&) = delete;

 private:
  // Round to nearest, no flush-to-zero or denormals-are-zero, every exception
  // masked, no flag set.
  static constexpr unsigned kDefault = _MM_MASK_MASK;
  static constexpr unsigned kFlags = _MM_EXCEPT_MASK;

  const unsigned caller_;
};

}  // namespace spectra

#endif
