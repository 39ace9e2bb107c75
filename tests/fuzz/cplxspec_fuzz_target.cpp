// Fuzz target: one CPLXSPEC call per input, checked against the literal
// procedure bit for bit (NaN as NaN), or, for bad arguments, for the status
// and the untouched data.
#include <stddef.h>
#include <stdint.h>

#include "cplxspec.h"
#include "fuzz_check.h"
#include "fuzz_input.h"
#include "literal_procedure.h"

// Decodes the bytes into one call, runs it under the decoded floating-point mode, and compares the
// status with the one the arguments call for. A rejected call must leave both arrays byte for byte
// as they were; an accepted one must match the literal transform of the saved inputs. That
// reference runs after call_in_mode has restored the default mode, so the caller's rounding cannot
// affect it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz_input::Call in = fuzz_input::decode(data, size, 2);
  // Both arrays lie back to back in values; a bad n still gives one element each.
  const size_t count = in.values.size() / 2;
  std::vector<double> xr(in.values.begin(), in.values.begin() + count);
  std::vector<double> xi(in.values.begin() + count, in.values.end());
  const std::vector<double> xr0 = xr, xi0 = xi;
  const int32_t n = in.n, isign = in.isign;
  int32_t ierr = in.ierr_before;

  fuzz_check::call_in_mode(in.mxcsr, n, isign,
                           [&] { CPLXSPEC(xr.data(), xi.data(), &n, &isign, &ierr); });

  // Length is judged first, so n=0 with isign=7 expects the length status.
  const int32_t expected = n < 2                        ? CPLXSPEC_BAD_LENGTH
                           : (isign != 1 && isign != -1) ? CPLXSPEC_BAD_DIRECTION
                                                         : CPLXSPEC_OK;
  if (ierr != expected) fuzz_check::fail("wrong status", n, isign);
  if (expected != CPLXSPEC_OK) {
    if (!fuzz_check::identical(xr.data(), xr0.data(), count) ||
        !fuzz_check::identical(xi.data(), xi0.data(), count))
      fuzz_check::fail("data touched by a failed call", n, isign);
    return 0;
  }
  std::vector<double> re = xr0, im = xi0;
  oracle::literal_cplxspec(re.data(), im.data(), n, isign);
  if (!fuzz_check::same_bits(xr.data(), re.data(), count) ||
      !fuzz_check::same_bits(xi.data(), im.data(), count))
    fuzz_check::fail("result differs from the literal procedure", n, isign);
  return 0;
}
