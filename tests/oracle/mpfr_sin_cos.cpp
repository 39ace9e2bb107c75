// The oracle's sine and cosine for libraries built with EXACT_SINCOS: MPFR's
// correctly rounded values. MPFR is slow and the procedure evaluates each
// angle once per block, so each distinct angle is computed once and kept
// (per thread; forgotten past a few million angles to bound the memory).
#include <mpfr.h>

#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <utility>

#include "literal_procedure.h"

namespace oracle {

void reference_sin_cos(double x, double* s, double* c) {
  thread_local std::unordered_map<uint64_t, std::pair<double, double>> known;
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  const auto found = known.find(bits);
  if (found != known.end()) {
    *s = found->second.first;
    *c = found->second.second;
    return;
  }
  mpfr_t a, ms, mc;
  mpfr_inits2(53, a, ms, mc, (mpfr_ptr)0);
  mpfr_set_d(a, x, MPFR_RNDN);
  mpfr_sin_cos(ms, mc, a, MPFR_RNDN);  // NaN for infinities and NaN
  *s = mpfr_get_d(ms, MPFR_RNDN);
  *c = mpfr_get_d(mc, MPFR_RNDN);
  mpfr_clears(a, ms, mc, (mpfr_ptr)0);
  if (known.size() > 4000000) known.clear();
  known.emplace(bits, std::make_pair(*s, *c));
}

}  // namespace oracle
