#ifndef SPECTRA_RUNTIME_FP_ENVIRONMENT_H
#define SPECTRA_RUNTIME_FP_ENVIRONMENT_H

#if !defined(__SSE2__)
#error "the floating-point mode guard is written for the x86-64 SSE unit"
#endif

#include <xmmintrin.h>

namespace spectra {

// The bits of a transform are those of round-to-nearest arithmetic with
// subnormals kept, but the SSE control register belongs to the calling thread:
// a host that loaded any object built with -ffast-math runs with flush-to-zero
// and denormals-are-zero, others pick a directed rounding mode or unmask
// exceptions (and every sine raises "inexact", so an unmasked one would trap
// on the first factor). While one of these objects lives, the call runs in the
// default mode; on destruction the caller's control bits come back exactly, and
// the exception flags the call raised are added to the caller's, as if the
// arithmetic had been the caller's own. Setting a flag this way raises no trap
// even where the caller unmasked it.
//
// Only the SSE unit matters: the libraries compute in double in SSE registers
// and use no long double, so the x87 control word never reaches the results
// and is left alone.
class DefaultFpMode {
 public:
  DefaultFpMode() : caller_(_mm_getcsr()) { _mm_setcsr(kDefault); }
  ~DefaultFpMode() {
    _mm_setcsr(caller_ | (_mm_getcsr() & kFlags));
  }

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
