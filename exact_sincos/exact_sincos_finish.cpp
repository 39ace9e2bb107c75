// The scalar end of the correctly rounded sine-cosine: special arguments and
// the exact path for the angles the fast path cannot decide.
//
// The exact path evaluates sin and cos of the reduced argument in fixed
// point with 64-bit limbs (all values are fractions in [0, 1)), with a
// bound on the error in units of the last limb, and raises the precision
// until both roundings are decided.
//
// Why it ends: x is a nonzero double, so a nonzero rational, and by
// Lindemann's theorem sin x and cos x are transcendental: never a dyadic
// rational, so never a double and never a midpoint between two doubles. Their
// distance to the nearest midpoint is positive, and a precision whose error
// bound is below it decides. Why 1,024 bits are enough for |x| <= 2^34: the
// results are at least about 2^-61 (the closest a double of the domain comes
// to a multiple of pi/2 is about 2^-60.5), so 1,024 bits of absolute
// precision hold more than 950 bits relative, while the hardest-to-round
// arguments known from the exhaustive searches of the literature need about
// 120 bits below 2^11 and none needs more above. The reduction holds 2/pi to
// 1,344 bits, enough for 1,024 bits after the at most 53 bits the product
// with x moves above the point. Reaching the maximum undecided is counted
// in test builds, where it fails the tests; the library then returns the
// nearest double to its best estimate.

#include <math.h>
#include <stdint.h>
#include <string.h>

#include "exact_sincos.h"
#include "exact_sincos_tables.h"

#if defined(SPECTRA_SINCOS_COUNTERS)
unsigned long long spectra_sincos_exact_calls = 0;
unsigned long long spectra_sincos_exact_unresolved = 0;
unsigned long long spectra_sincos_careful_lanes = 0;
#define SPECTRA_COUNT(counter) __atomic_fetch_add(&(counter), 1, __ATOMIC_RELAXED)
#else
#define SPECTRA_COUNT(counter) ((void)0)
#endif

namespace {

using u64 = uint64_t;
using u128 = unsigned __int128;

// 2^k for -1022 <= k <= 1023, built from its bits (no call into libm).
double power_of_two(int k) {
  const u64 bits = u64(k + 1023) << 52;
  double v;
  memcpy(&v, &bits, sizeof v);
  return v;
}

constexpr int kMaxLimbs = 16;
constexpr int kLevels[] = {2, 4, 8, kMaxLimbs};

// A fraction in [0, 1): limb 0 holds the bits of weight 2^-1 .. 2^-64.
struct Fixed {
  u64 limb[kMaxLimbs];
};

bool is_zero(const Fixed& a, int n) {
  for (int i = 0; i < n; ++i)
    if (a.limb[i]) return false;
  return true;
}

// a + b, or a - b; the callers keep the results inside [0, 1).
void add(const Fixed& a, const Fixed& b, Fixed* out, int n) {
  u64 carry = 0;
  for (int i = n - 1; i >= 0; --i) {
    const u128 sum = u128(a.limb[i]) + b.limb[i] + carry;
    out->limb[i] = u64(sum);
    carry = u64(sum >> 64);
  }
}
void sub(const Fixed& a, const Fixed& b, Fixed* out, int n) {
  u64 borrow = 0;
  for (int i = n - 1; i >= 0; --i) {
    const u64 ai = a.limb[i], bi = b.limb[i];
    out->limb[i] = ai - bi - borrow;
    borrow = (ai < bi) || (ai - bi < borrow);
  }
}
// Returns false when a < b (the difference would leave [0, 1)).
bool sub_checked(const Fixed& a, const Fixed& b, Fixed* out, int n) {
  for (int i = 0; i < n; ++i) {
    if (a.limb[i] != b.limb[i]) {
      if (a.limb[i] < b.limb[i]) return false;
      break;
    }
  }
  sub(a, b, out, n);
  return true;
}
// 1 - a for a > 0.
void one_minus(const Fixed& a, Fixed* out, int n) {
  Fixed zero = {};
  sub(zero, a, out, n);
}

// a * b truncated: error below one unit of the last limb.
void mul(const Fixed& a, const Fixed& b, Fixed* out, int n) {
  u64 full[2 * kMaxLimbs] = {};
  for (int i = n - 1; i >= 0; --i) {
    u64 carry = 0;
    for (int j = n - 1; j >= 0; --j) {
      const u128 t = u128(a.limb[i]) * b.limb[j] + full[i + j + 1] + carry;
      full[i + j + 1] = u64(t);
      carry = u64(t >> 64);
    }
    full[i] = carry;
  }
  for (int i = 0; i < n; ++i) out->limb[i] = full[i];
}

// a / d truncated, d a small integer: error below one unit.
void div_small(const Fixed& a, u64 d, Fixed* out, int n) {
  u64 rem = 0;
  for (int i = 0; i < n; ++i) {
    const u128 cur = (u128(rem) << 64) | a.limb[i];
    out->limb[i] = u64(cur / d);
    rem = u64(cur % d);
  }
}

// The error bound in units of the last limb, as a fixed-point number.
Fixed units(u64 count, int n) {
  Fixed f = {};
  f.limb[n - 1] = count;
  return f;
}

// The double nearest every value of [lo, hi], if there is one; otherwise
// false (the interval holds a midpoint, or is too wide to tell).
bool round_interval(const Fixed& lo, const Fixed& hi, int n, double* out) {
  // Leading bit positions must agree (both in one binade).
  auto leading = [n](const Fixed& v) {
    for (int i = 0; i < n; ++i)
      if (v.limb[i]) return 64 * i + __builtin_clzll(v.limb[i]);
    return -1;
  };
  const int p = leading(lo);
  if (p < 0 || p != leading(hi)) return false;
  const int bits = 64 * n;
  if (p + 54 > bits) return false;  // not enough bits below the round bit
  // k: the 54 bits from the leading one, the last being the round bit.
  auto top54 = [p, n](const Fixed& v) {
    const int i = p / 64, sh = p % 64;
    const u128 two = (u128(v.limb[i]) << 64) | (i + 1 < n ? v.limb[i + 1] : 0);
    return u64((two << sh) >> (128 - 54));
  };
  const u64 k = top54(lo);
  if (k != top54(hi)) return false;
  if (k & 1) {
    // lo lies at or above a midpoint: it must be strictly above, i.e. some
    // bit below the round bit must be set.
    bool above = false;
    const int first = p + 54;
    for (int b = first; b < bits && !above; ++b)
      above = (lo.limb[b / 64] >> (63 - b % 64)) & 1;
    if (!above) return false;
  }
  const u64 mant = (k >> 1) + (k & 1);  // in [2^52, 2^53]
  *out = double(mant) * 0x1p-53 * power_of_two(-p);  // exact: p < 1024
  return true;
}

// Bounds [v - err, v + err] of a value held as v, if both stay in [0, 1).
bool bounds(const Fixed& v, const Fixed& err, int n, Fixed* lo, Fixed* hi) {
  if (!sub_checked(v, err, lo, n)) return false;
  add(v, err, hi, n);
  return !(hi->limb[0] < v.limb[0]);  // no wrap past 1
}

struct Reduced {
  Fixed theta;   // |theta| in [0, pi/4], exact or to 4 units
  u64 theta_err; // in units of the last limb
  int quadrant;  // x = quadrant*pi/2 + theta (mod 2*pi)
  bool negative; // theta < 0
};

// x > 0, a double below 2^35.
void reduce(double x, int n, Reduced* out) {
  // x = mant * 2^(e - 53) with mant in [2^52, 2^53): x is normal here.
  u64 bits;
  memcpy(&bits, &x, sizeof bits);
  const int e = int(bits >> 52) - 1022;
  const u64 mant = (bits & ((u64(1) << 52) - 1)) | (u64(1) << 52);
  *out = Reduced{};
  if (x < 0.785) {
    // Below pi/4: theta is x itself, exactly (x >= 2^-27, 53 bits, all
    // inside 128 bits).
    const int shift = 53 - e;  // bit of weight 2^-shift is mant's last bit
    // mant occupies bit positions [shift - 53, shift) counted from 2^-1 = 0.
    const int last = shift - 1;
    const int i = last / 64, sh = 63 - last % 64;
    const u128 v = u128(mant) << sh;
    out->theta.limb[i] = u64(v);
    if (i > 0) out->theta.limb[i - 1] = u64(v >> 64);
    out->theta_err = 0;
    return;
  }
  // x * 2/pi = mant * (2/pi) * 2^-E with E = 53 - e in [18, 53).
  const int E = 53 - e;
  using spectra_sincos::kTwoOverPi;
  constexpr int kT = sizeof kTwoOverPi / sizeof kTwoOverPi[0];
  u64 prod[kT + 1];  // prod[0]: integer part of mant * 2/pi; then fractions
  u64 carry = 0;
  for (int i = kT - 1; i >= 0; --i) {
    const u128 t = u128(mant) * kTwoOverPi[i] + carry;
    prod[i + 1] = u64(t);
    carry = u64(t >> 64);
  }
  prod[0] = carry;
  // Shift right by E: integer part and the first n fraction limbs.
  const u64 integer = prod[0] >> E;
  Fixed f = {};
  for (int j = 0; j < n; ++j)
    f.limb[j] = (prod[j + 1] >> E) | (prod[j] << (64 - E));
  int quadrant = int(integer & 3);
  bool negative = false;
  if (f.limb[0] >> 63) {  // fraction >= 1/2: nearer the next quadrant
    quadrant = (quadrant + 1) & 3;
    negative = true;
    one_minus(f, &f, n);
  }
  // theta = f * pi/2 = (2f) * pi/4; f < 1/2 so 2f < 1.
  Fixed twice_f = {};
  for (int j = 0; j < n; ++j)
    twice_f.limb[j] = (f.limb[j] << 1) | (j + 1 < n ? f.limb[j + 1] >> 63 : 0);
  Fixed pi4 = {};
  memcpy(pi4.limb, spectra_sincos::kPiOver4, sizeof(u64) * n);
  mul(twice_f, pi4, &out->theta, n);
  // f truncated (< 1 unit, also after 1 - f), doubled (< 2 units) times
  // pi/4 (< 1.58 units), pi/4 truncated (< 1 unit), the product (< 1 unit).
  out->theta_err = 4;
  out->quadrant = quadrant;
  out->negative = negative;
}

// sin theta and 1 - cos theta with their error bounds (units of the last
// limb): Taylor series until the terms vanish. With z = theta^2 <= 0.62,
// each term is at most 0.1 of the previous one, so each carries at most
// about 0.4 theta_err + 2.5 units of error; every term and the tail are
// counted in the bounds returned.
void series(const Reduced& r, int n, Fixed* s, u64* s_err, Fixed* omc, u64* omc_err) {
  Fixed z = {};
  mul(r.theta, r.theta, &z, n);
  const u64 per_term = r.theta_err + 4;

  *s = r.theta;
  Fixed term = r.theta;
  u64 count = 0;
  for (u64 k = 1; ; ++k) {
    Fixed t = {};
    mul(term, z, &t, n);
    div_small(t, (2 * k) * (2 * k + 1), &term, n);
    if (is_zero(term, n)) break;
    if (k & 1) sub(*s, term, s, n); else add(*s, term, s, n);
    ++count;
  }
  *s_err = r.theta_err + (count + 2) * per_term;

  div_small(z, 2, omc, n);
  term = *omc;
  count = 0;
  for (u64 k = 1; ; ++k) {
    Fixed t = {};
    mul(term, z, &t, n);
    div_small(t, (2 * k + 1) * (2 * k + 2), &term, n);
    if (is_zero(term, n)) break;
    if (k & 1) sub(*omc, term, omc, n); else add(*omc, term, omc, n);
    ++count;
  }
  *omc_err = r.theta_err + 1 + (count + 2) * per_term;
}

// |sin theta| and cos theta correctly rounded, if this precision decides both.
bool decide(const Reduced& r, int n, double* sin_theta, double* cos_theta) {
  Fixed s = {}, omc = {};
  u64 s_err, omc_err;
  series(r, n, &s, &s_err, &omc, &omc_err);

  Fixed lo = {}, hi = {};
  if (!bounds(s, units(s_err, n), n, &lo, &hi)) return false;
  if (!round_interval(lo, hi, n, sin_theta)) return false;

  // cos theta = 1 - omc. It rounds to 1 when 1 - cos theta < 2^-54 (half the
  // gap below 1); otherwise round [1 - (omc + err), 1 - (omc - err)].
  Fixed omc_lo = {}, omc_hi = {};
  if (!bounds(omc, units(omc_err, n), n, &omc_lo, &omc_hi)) {
    // omc < err: decided only if omc + err < 2^-54.
    add(omc, units(omc_err, n), &omc_hi, n);
    if (omc_hi.limb[0] < (u64(1) << 10)) { *cos_theta = 1.0; return true; }
    return false;
  }
  if (omc_hi.limb[0] < (u64(1) << 10)) { *cos_theta = 1.0; return true; }
  if (omc_lo.limb[0] < (u64(1) << 10)) return false;  // straddles 1 - 2^-54
  one_minus(omc_hi, &lo, n);
  one_minus(omc_lo, &hi, n);
  return round_interval(lo, hi, n, cos_theta);
}

// Best estimate at the maximum precision, when even that does not decide.
void estimate(const Reduced& r, int n, double* sin_theta, double* cos_theta) {
  Fixed s = {}, omc = {}, c = {};
  u64 s_err, omc_err;
  series(r, n, &s, &s_err, &omc, &omc_err);
  one_minus(omc, &c, n);
  auto to_double = [n](const Fixed& v) {
    double sum = 0;
    for (int i = n - 1; i >= 0; --i) sum = (sum + double(v.limb[i])) * 0x1p-64;
    return sum;
  };
  *sin_theta = to_double(s);
  *cos_theta = is_zero(omc, n) ? 1.0 : to_double(c);
}

void exact_path(double x, double* s, double* c) {
  SPECTRA_COUNT(spectra_sincos_exact_calls);
  const double ax = fabs(x);
  double st = 0, ct = 0;
  Reduced r;
  bool done = false;
  for (int n : kLevels) {
    reduce(ax, n, &r);
    if (decide(r, n, &st, &ct)) {
      done = true;
      break;
    }
  }
  if (!done) {
    SPECTRA_COUNT(spectra_sincos_exact_unresolved);
    estimate(r, kMaxLimbs, &st, &ct);
  }
  // x = q*pi/2 + theta, theta = +-|theta|.
  const double sin_t = r.negative ? -st : st;
  double sv, cv;
  switch (r.quadrant) {
    case 0: sv = sin_t; cv = ct; break;
    case 1: sv = ct; cv = -sin_t; break;
    case 2: sv = -sin_t; cv = -ct; break;
    default: sv = -ct; cv = sin_t; break;
  }
  *s = x < 0 ? -sv : sv;
  *c = cv;
}

}  // namespace

extern "C" void spectra_sincos_finish(double x, double* s, double* c) {
  const double ax = fabs(x);
  if (ax < 0x1p-27) {
    // |sin x - x| < |x|^3/6 and 1 - cos x < x^2/2 are below half the gap to
    // the next double, so x and 1 are the nearest; exact for +-0 and
    // subnormals too.
    *s = x;
    *c = 1.0;
  } else if (ax <= 0x1p34) {
    exact_path(x, s, c);
  } else if (ax <= 0x1.fffffffffffffp1023) {
    // Beyond every angle a transform forms: the platform's answer.
    sincos(x, s, c);
  } else {
    *s = *c = x - x;  // NaN for infinities, the NaN itself for NaN
  }
}

#if defined(SPECTRA_SINCOS_COUNTERS)
extern "C" void spectra_sincos_exact_path(double x, double* s, double* c) {
  exact_path(x, s, c);
}
#endif
