// Fuzz target: one REALSPEC call per input, checked against the literal
// procedure bit for bit (NaN as NaN), or, for bad arguments, for the status
// and the untouched data.
#include <stddef.h>
#include <stdint.h>

#include "fuzz_check.h"
#include "fuzz_input.h"
#include "literal_procedure.h"
#include "realspec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz_input::Call in = fuzz_input::decode(data, size, 1);
  std::vector<double> x = in.values;
  const int32_t n = in.n, isign = in.isign;
  int32_t ierr = in.ierr_before;

  fuzz_check::call_in_mode(in.mxcsr, n, isign,
                           [&] { REALSPEC(x.data(), &n, &isign, &ierr); });

  const int32_t expected = n < 2                        ? REALSPEC_BAD_LENGTH
                           : (isign != 1 && isign != -1) ? REALSPEC_BAD_DIRECTION
                                                         : REALSPEC_OK;
  if (ierr != expected) fuzz_check::fail("wrong status", n, isign);
  if (expected != REALSPEC_OK) {
    if (!fuzz_check::identical(x.data(), in.values.data(), x.size()))
      fuzz_check::fail("data touched by a failed call", n, isign);
    return 0;
  }
  std::vector<double> want = in.values;
  oracle::literal_realspec(want.data(), n, isign);
  if (!fuzz_check::same_bits(x.data(), want.data(), x.size()))
    fuzz_check::fail("result differs from the literal procedure", n, isign);
  return 0;
}
