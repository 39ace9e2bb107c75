// The caller's floating-point mode must not change the bits and must come
// back unchanged, on processors other than x86-64 (whose own test covers
// MXCSR). Each mode is set in the processor's control register directly:
// flush-to-zero and the like are out of <fenv.h>'s reach.
//
// For every mode: the results equal those of a call in the default mode,
// the control register reads the same after the call as before, the flags
// the caller had stay set and the call's inexact results are added to them.
#include <fenv.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <vector>

#include "cplxspec.h"
#include "realspec.h"
#include "test_support.h"

namespace {

#if defined(__aarch64__)
// FPCR: RMode in bits 22-23, FZ 24, DN 25, trap enables in bits 8-12 and 15.
using Control = uint64_t;
Control read_control() { return __builtin_aarch64_get_fpcr64(); }
void write_control(Control c) { __builtin_aarch64_set_fpcr64(c); }
Control control_bits(Control c) { return c; }
struct Mode {
  const char* name;
  Control control;
};
const Mode kModes[] = {
    {"FlushToZero", 1u << 24},
    {"DefaultNaN", 1u << 25},
    {"RoundUp", 1u << 22},
    {"RoundDown", 2u << 22},
    {"RoundTowardZero", 3u << 22},
    {"FlushToZeroDefaultNaNRoundingUp", (1u << 24) | (1u << 25) | (1u << 22)},
    // Ignored by processors without trapping (and by qemu); where they are
    // honoured, the first inexact sine would trap.
    {"AllTrapsEnabled", 0x9f00},
};
#elif defined(__s390x__)
// FPC: masks (trap enables) in the top byte, flags 0x00f80000, data-exception
// code 0x0000ff00, binary rounding in the low three bits.
using Control = unsigned;
Control read_control() { return __builtin_s390_efpc(); }
void write_control(Control c) { __builtin_s390_sfpc(c); }
Control control_bits(Control c) { return c & ~0x00f8ff00u; }
struct Mode {
  const char* name;
  Control control;
};
const Mode kModes[] = {
    {"RoundTowardZero", 1},
    {"RoundUp", 2},
    {"RoundDown", 3},
    {"RoundToPrepareForShorterPrecision", 7},
    {"AllTrapsEnabled", 0xf8000000u},
    {"AllTrapsEnabledRoundingUp", 0xf8000000u | 2},
};
#elif defined(__powerpc64__)
// FPSCR's low byte: enables VE OE UE ZE XE, non-IEEE mode NI, rounding RN.
using Control = uint64_t;
Control read_control() {
  const double image = __builtin_mffs();
  uint64_t bits;
  memcpy(&bits, &image, sizeof bits);
  return bits & 0xffffffff;
}
void write_control(Control c) {
  double image;
  memcpy(&image, &c, sizeof image);
  __builtin_mtfsf(0x03, image);
}
Control control_bits(Control c) { return c & 0xff; }
struct Mode {
  const char* name;
  Control control;
};
const Mode kModes[] = {
    {"RoundTowardZero", 1},
    {"RoundUp", 2},
    {"RoundDown", 3},
    {"NonIeee", 0x04},
    // Enabled overflow and underflow deliver rescaled results, trapping or not.
    {"OverflowUnderflowEnabled", 0x60},
    {"NonIeeeRoundingUp", 0x04 | 2},
};
#else
#error "no floating-point modes listed for this processor"
#endif

int failures = 0;

void fail(const char* what, const char* mode, int32_t n) {
  if (++failures <= 20) printf("FAIL %s: %s, n=%d\n", mode, what, int(n));
}

// Inputs whose transforms pass through subnormals (flushed under FTZ),
// overflow, or simply round differently in another mode.
std::vector<std::vector<double>> inputs(int32_t n) {
  std::vector<double> subnormal(n), tiny(n);
  for (int32_t p = 0; p < n; ++p) {
    subnormal[p] = (p % 2 ? -1.0 : 1.0) * 4.9e-324 * double(1 + p % 1000);
    tiny[p] = 2.5e-308 * (1.0 + 0.001 * p);
  }
  return {subnormal, tiny, testing_support::random_values(n, 11 * n),
          testing_support::values_with_specials(n, 13 * n)};
}

// Runs call with mode set and a divide-by-zero flag already raised; checks
// the mode and the flags afterwards, and restores the default.
template <class Call>
void call_in_mode(const Mode& mode, int32_t n, Call call) {
  feclearexcept(FE_ALL_EXCEPT);
  feraiseexcept(FE_DIVBYZERO);
  write_control(read_control() | mode.control);
  const Control before = control_bits(read_control());
  call();
  const Control after = control_bits(read_control());
  const bool caller_flag = fetestexcept(FE_DIVBYZERO);
  const bool call_flag = fetestexcept(FE_INEXACT);
  write_control(0);
  feclearexcept(FE_ALL_EXCEPT);
  if (after != before) fail("the call changed the mode", mode.name, n);
  if (!caller_flag) fail("the caller's flag was cleared", mode.name, n);
  if (!call_flag) fail("the call's inexact flag was dropped", mode.name, n);
}

// Every trap enabled the way a program does it, through <fenv.h> (on POWER
// this also switches the process into precise trapping): the calls must
// neither trap nor change the bits. Processors without trapping refuse.
void check_with_traps_enabled() {
  int32_t n = 97, status = -1;
  for (int32_t isign : {1, -1}) {
    const auto data = inputs(n);
    std::vector<double> ref_re = data[2], ref_im = data[3], ref_x = data[2];
    CPLXSPEC(ref_re.data(), ref_im.data(), &n, &isign, &status);
    REALSPEC(ref_x.data(), &n, &isign, &status);
    std::vector<double> re = data[2], im = data[3], x = data[2];
    feclearexcept(FE_ALL_EXCEPT);
    if (feenableexcept(FE_ALL_EXCEPT) == -1) {
      printf("this processor (or emulator) has no floating-point traps: not checked\n");
      return;
    }
    CPLXSPEC(re.data(), im.data(), &n, &isign, &status);
    REALSPEC(x.data(), &n, &isign, &status);
    const int enabled = fegetexcept();
    fedisableexcept(FE_ALL_EXCEPT);
    feclearexcept(FE_ALL_EXCEPT);
    if (enabled != FE_ALL_EXCEPT) fail("the calls changed the enabled traps", "FenvTraps", n);
    if (testing_support::first_difference(re, ref_re) >= 0 ||
        testing_support::first_difference(im, ref_im) >= 0 ||
        testing_support::first_difference(x, ref_x) >= 0)
      fail("other bits", "FenvTraps", n);
  }
  printf("no trap with every trap enabled through <fenv.h>\n");
}

}  // namespace

int main() {
  check_with_traps_enabled();
  int calls = 0;
  for (const Mode& mode : kModes) {
    for (int32_t n : {2, 3, 8, 12, 97, 1000}) {
      const auto data = inputs(n);
      for (size_t v = 0; v + 1 < data.size(); ++v) {
        for (int32_t isign : {1, -1}) {
          std::vector<double> ref_re = data[v], ref_im = data[v + 1], ref_x = data[v];
          int32_t status = -1;
          CPLXSPEC(ref_re.data(), ref_im.data(), &n, &isign, &status);
          REALSPEC(ref_x.data(), &n, &isign, &status);

          std::vector<double> re = data[v], im = data[v + 1], x = data[v];
          call_in_mode(mode, n, [&] { CPLXSPEC(re.data(), im.data(), &n, &isign, &status); });
          call_in_mode(mode, n, [&] { REALSPEC(x.data(), &n, &isign, &status); });
          calls += 2;
          if (testing_support::first_difference(re, ref_re) >= 0 ||
              testing_support::first_difference(im, ref_im) >= 0)
            fail("CPLXSPEC gave other bits", mode.name, n);
          if (testing_support::first_difference(x, ref_x) >= 0)
            fail("REALSPEC gave other bits", mode.name, n);
        }
      }
    }
  }
  printf("%d calls in %zu modes, %d failures\n", calls, sizeof kModes / sizeof kModes[0],
         failures);
  return failures == 0 ? 0 : 1;
}
