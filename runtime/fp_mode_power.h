#ifndef SPECTRA_RUNTIME_FP_MODE_POWER_H
#define SPECTRA_RUNTIME_FP_MODE_POWER_H

// The caller's floating-point mode set aside for one call; see
// fp_environment.h. POWER: FPSCR's low byte holds the enables of the five
// exceptions (VE OE UE ZE XE), non-IEEE mode (NI, which flushes subnormals)
// and rounding (RN). The enables matter even where the process ignores
// traps: with OE or UE set an overflow or underflow delivers a rescaled
// result. <fenv.h> reaches NI only through whole environments, and enabling
// or disabling traps there is a system call, so FPSCR is used directly.
//
// Unlike other processors, POWER traps as soon as a flag and its enable are
// both set, also when the flag comes from writing FPSCR; so a flag the call
// raised is added to the caller's only where the caller left its trap
// disabled.

#include <stdint.h>
#include <string.h>

namespace spectra {

class DefaultFpMode {
 public:
  DefaultFpMode() : caller_(read()) {
    if (caller_ & kControl) write_control(caller_ & ~kControl);
  }
  ~DefaultFpMode() {
    const uint64_t now = read();
    const uint64_t raised = now & ~caller_ & kStickyFlags;
    const uint64_t dropped = raised & trapping_flags(caller_);
    write_all((now & ~dropped & ~kControl) | (caller_ & kControl));
  }

  DefaultFpMode(const DefaultFpMode&) = delete;
  DefaultFpMode& operator=(const DefaultFpMode&) = delete;

 private:
  static constexpr uint64_t kControl = 0xff;  // VE OE UE ZE XE NI RN
  static constexpr uint64_t kInvalidFlags = 0x01f80700;  // VXSNAN .. VXCVI
  static constexpr uint64_t kStickyFlags = 0x9e000000 | kInvalidFlags;  // FX, OX .. XX

  // The flags whose traps the enables in fpscr turn on.
  static uint64_t trapping_flags(uint64_t fpscr) {
    uint64_t flags = 0;
    if (fpscr & 0x80) flags |= kInvalidFlags;
    if (fpscr & 0x40) flags |= 0x10000000;  // OX
    if (fpscr & 0x20) flags |= 0x08000000;  // UX
    if (fpscr & 0x10) flags |= 0x04000000;  // ZX
    if (fpscr & 0x08) flags |= 0x02000000;  // XX
    return flags;
  }

  static uint64_t read() {
    const double image = __builtin_mffs();
    uint64_t bits;
    memcpy(&bits, &image, sizeof bits);
    return bits & 0xffffffff;
  }
  // mtfsf takes its field mask as an immediate.
  static void write_control(uint64_t bits) { __builtin_mtfsf(0x03, image(bits)); }
  static void write_all(uint64_t bits) { __builtin_mtfsf(0xff, image(bits)); }
  static double image(uint64_t bits) {
    double d;
    memcpy(&d, &bits, sizeof d);
    return d;
  }

  const uint64_t caller_;
};

}  // namespace spectra

#endif
