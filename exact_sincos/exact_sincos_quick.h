#ifndef SPECTRA_SINCOS_EXACT_SINCOS_QUICK_H
#define SPECTRA_SINCOS_EXACT_SINCOS_QUICK_H

// The first stage of the fast path: sin x and cos x for 2^-27 <= |x| <= 1.6e6
// (every angle of the radices and of prime lengths up to 254,000), with an
// error bound about 2^-63 of the result: loose enough to be cheap, tight
// enough that about one result in a thousand is left undecided. Those lanes,
// and the lanes outside this range, go to the careful stage
// (exact_sincos_careful.h), whose bound is 2^15 times tighter.
//
// Notation: u = 2^-53; R is the exact value of the result being computed
// (S or C below); each rounded operation fl(.) errs by at most u of its
// result. Bounds are written as multiples of |R|.
//
// Reduction. kd (< 2^27 here) is the integer nearest a*256/pi, a = |x|, and
// r* = a - kd*pi/256 with pi/256 = C0 + C1 + C2 + C3 (Cody and Waite): C0
// and C1 have at most 26 significant bits, so kd*C0 and kd*C1 are exact; C2
// is the next 53 bits and |C3| < 2^-116.
//   - t0 = a - kd*C0 is exact: for kd >= 2 the two are within a factor of
//     two of each other (Sterbenz; |t0| <= 0.0062 + kd 2^-33.1); for kd = 1
//     both are multiples of 2^-60 and the difference is below 2^-7; for
//     kd = 0 it is a.
//   - two_sum gives s + e = t0 - kd*C1 exactly.
//   - rh + rl = s + fl(e - fl(kd*C2)), again exactly by two_sum, so
//     |rl| <= u|rh| whatever the size of r.
//   The error of rh + rl against r*: the rounding of kd*C2 (< 2^-33.8, so
//   at most 2^-87), of e - kd*C2 (below 2^-33.8: 2^-87) and kd*C3
//   (< 2^-89): below 2^-85.7 in all, counted as 2^-84. Its effect on a
//   result is at most that (|d/dr sin| <= 1): negligible against 2^-63|R|
//   unless the result is below 2^-20, where m = 0 and x lies within 2^-20
//   of a multiple of pi/2; such lanes are left to the careful stage, whose
//   reduction is good to 2^-108. No product underflows (the smallest,
//   kd*C2, is above 2^-61 when kd > 0; rh*rl is 0 or above 2^-170) and none
//   overflows.
//
// Evaluation, with |rh| <= rho = 0.0062 and, for m = kd mod 128,
// sa + ca = sin, cos (m pi/256) from the table (each a double-double to
// 2^-106 of itself):
//   S = sin(m pi/256 + r) = sa + ca rh + ca (rl + sm) + sa cm
//   C = cos(m pi/256 + r) = ca - sa rh - sa (rl + sm) + ca cm
// with cm = cos r - 1 and sm = sin r - r. On the accepted range
// m pi/256 + r lies in [-rho, pi/2 - pi/256 + rho], so |S| >= |r|/1.0001
// when m = 0 and |S|, |C| >= sin(pi/256 - rho) = 0.00607 otherwise. Hence
// |sa|, |ca| <= L|R| where the value is the leading term (L = 2.03, the
// cancellation between the table value and its neighbour pi/512 away), and
// the term linear in r is at most |r| <= 1.021|R|.
//   - sa_hi + ca_hi rh is summed exactly: two_prod, then fast_two_sum, valid
//     since |sa_hi| >= sin(pi/256) = 0.0123 > rho >= |ca_hi rh| unless
//     sa_hi = 0 (m = 0); the same for ca_hi - sa_hi rh (ca_hi >= 0.0123).
//   - cm = z(-1/2 + z(1/24 - z/720)) - rh rl, z = fl(rh^2): relative error
//     4.02u (z, the two outer roundings, the subtraction; the inner terms
//     are below 2^-18 of the outer), truncation rho^8/40320 < 2^-73.9, and
//     the rl terms left out below u^2. |cm| <= rho^2/2 < 2^-15.66, times
//     L: 8.2u 2^-15.66 = 2^-65.6; the truncation 2^-72.9.
//   - the product with sa_hi rounds (2^-67.64) and the product with sa_lo,
//     left out, is as large (2^-67.64).
//   - sm = (rh z)(-1/6 + z(1/120 - z/5040)): relative error 5.01u (1/6
//     rounded, the sum, z, rh z, the product) on |sm| <= |r| rho^2/6
//     (2^-17.25|r|): 2^-67.9; sm is taken at rh instead of r, off by
//     (cos r - 1) rl <= u 2^-15.66 |r|: 2^-68.6; truncation < 2^-84.
//   - rl + sm, its product with ca_hi and the left-out product with ca_lo
//     each err by u 2^-17.2: 3 x 2^-70.2.
//   - the tail sum: the rounding after adding the ca (rl + sm) term is
//     u 2^-17.2 (2^-70.2), after adding the cm term u 2^-14.43 (2^-67.43);
//     the earlier ones, the products of the low parts with rh and the
//     table's own error are all below 2^-100.
//   Total: below 2^-64.4 |R| for the exact high sum h plus the tail t. The
//   rounding test uses 2^-63 |h| + 2^-84 (|R| <= (1 + 2^-14)|h|); what
//   is left over covers the rounding of the test itself (see round).
//
// Fused forms. Where the instruction set fuses them, the multiply-adds above
// (mul_add, neg_mul_add) round once instead of twice: fl(a*b + c) errs by
// u|a*b + c| <= u|fl(a*b) + c| + u^2|a*b|, within the two bounds u|a*b| and
// u|fl(a*b) + c| that the separate product and sum are charged above, and
// every intermediate stays within the magnitudes used. So each bound holds
// for both forms. In the reduction a - kd*C0 is exact either way (kd*C0 is
// exact), and |h| * 2^-63 is exact, so there the two forms agree bit for bit.

#include "exact_sincos_lanes.h"

namespace {

template <int W>
struct QuickSinCos : LaneOps<W> {
  using Ops = LaneOps<W>;
  using typename Ops::V;
  using typename Ops::VI;
  using Ops::abs;
  using Ops::fast_two_sum;
  using Ops::mul_add;
  using Ops::neg_mul_add;
  using Ops::splat;
  using Ops::two_prod;
  using Ops::two_sum;

  // pi/256 = C0 + C1 + C2 + C3, C0 and C1 of 26 bits, |C3| < 2^-116.
  static constexpr double kC0 = 0x1.921fb58p-7;
  static constexpr double kC1 = -0x1.dde974p-34;
  static constexpr double kC2 = 0x1.1a62633145c07p-61;
  // kd stays below 2^27 for a <= this: 1.6e6 * 256/pi = 130379730.
  static constexpr double kMaxArgument = 1.6e6;
  static constexpr double kRelativeBound = 0x1p-63;
  static constexpr double kReductionBound = 0x1p-84;

  // The value h + t is within err of the true result R (h the exact high
  // sum, t the tail, |t| < 2^-14|h|). Rounding to nearest is monotone, so
  // when h + fl(t + err) and h + fl(t - err) round to the same double, so
  // does R, provided fl(t + err) >= t + E and fl(t - err) <= t - E for the
  // true bound E: the roundings of t +- err are at most u(|t| + err) <=
  // 2^-67.3|R|, and err - E >= (2^-63 - 2^-64.4)|h| is far larger.
  struct Rounded {
    V value;
    VI decided;
  };
  static Rounded round(V h, V t, V err) {
    const V up = h + (t + err), down = h + (t - err);
    return Rounded{up, up == down};
  }

  // sin and cos of W arguments; lanes whose bit in the returned mask is 0
  // are left to the careful stage.
  static VI eval(V x, V* sin_out, V* cos_out, typename Ops::Parts* parts = nullptr) {
    const V ax = abs(x);
    const VI in_range = (ax >= splat(0x1p-27)) & (ax <= splat(kMaxArgument));
    // |x| < 2^-27: sin x = x and cos x = 1 to the nearest double (see
    // spectra_sincos_finish); NaN compares false and stays undecided.
    const VI tiny = ax < splat(0x1p-27);
    const V a = in_range ? ax : splat(1.0);  // a harmless stand-in

    V kd;
    VI index;
    Ops::octant_step(a, &kd, &index);
    V s, e, rh, rl;
    two_sum(neg_mul_add(kd, splat(kC0), a), kd * splat(-kC1), &s, &e);
    two_sum(s, neg_mul_add(kd, splat(kC2), e), &rh, &rl);

    const V z = rh * rh;
    const V cm = neg_mul_add(
        rh, rl, z * mul_add(z, mul_add(z, splat(-1.0 / 720), splat(1.0 / 24)), splat(-0.5)));
    const V sm = (rh * z) * mul_add(z, mul_add(z, splat(-1.0 / 5040), splat(1.0 / 120)),
                                    splat(-1.0 / 6));
    const V rs = rl + sm;

    V sah, sal, cah, cal;
    Ops::table_row(index, &sah, &sal, &cah, &cal);

    // The exact high sums and the tails.
    V S_h, S_t, C_h, C_t;
    {
      V ph, pl, eu;
      two_prod(cah, rh, &ph, &pl);
      fast_two_sum(sah, ph, &S_h, &eu);
      S_t = mul_add(sah, cm, mul_add(cah, rs, mul_add(cal, rh, (sal + pl) + eu)));
    }
    {
      V ph, pl, eu;
      two_prod(sah, rh, &ph, &pl);
      fast_two_sum(cah, -ph, &C_h, &eu);
      C_t = mul_add(cah, cm, neg_mul_add(sah, rs, neg_mul_add(sal, rh, (cal - pl) + eu)));
    }

    const V s_err = mul_add(abs(S_h), splat(kRelativeBound), splat(kReductionBound));
    const V c_err = mul_add(abs(C_h), splat(kRelativeBound), splat(kReductionBound));
    const Rounded S = round(S_h, S_t, s_err), C = round(C_h, C_t, c_err);
    const VI ok = (in_range & S.decided & C.decided) | tiny;

    const typename Ops::Octant o = Ops::octant(x, index);
    *sin_out = tiny ? x : Ops::sin_of(o, S.value, C.value);
    *cos_out = tiny ? splat(1.0) : Ops::cos_of(o, S.value, C.value);
    // For the tests, the remainder of h + t beyond the rounded value (h minus
    // that value is exact: the two are within a factor of two).
    if (parts)
      *parts = Ops::parts_of(o, (S_h - S.value) + S_t, (C_h - C.value) + C_t, s_err, c_err);
    return ok;
  }
};

}  // namespace

#endif
