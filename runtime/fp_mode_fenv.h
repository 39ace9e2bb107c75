#ifndef SPECTRA_RUNTIME_FP_MODE_FENV_H
#define SPECTRA_RUNTIME_FP_MODE_FENV_H

// The caller's floating-point mode set aside for one call; see
// fp_environment.h. For processors whose whole mode <fenv.h> reaches (on
// RISC-V, the rounding mode and flags of fcsr; there is no flush-to-zero
// and no trap): the default environment during the call, the caller's after
// it, with the flags the call raised set again without raising anything.

#include <fenv.h>

namespace spectra {

class DefaultFpMode {
 public:
  DefaultFpMode() {
    fegetenv(&caller_);
    fesetenv(FE_DFL_ENV);
  }
  ~DefaultFpMode() {
    const int raised = fetestexcept(FE_ALL_EXCEPT);
    fexcept_t flags;
    fegetexceptflag(&flags, raised);
    fesetenv(&caller_);
    fesetexceptflag(&flags, raised);
  }

  DefaultFpMode(const DefaultFpMode&) = delete;
  DefaultFpMode& operator=(const DefaultFpMode&) = delete;

 private:
  fenv_t caller_;
};

}  // namespace spectra

#endif
