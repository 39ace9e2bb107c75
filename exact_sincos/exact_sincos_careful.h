#ifndef SPECTRA_SINCOS_EXACT_SINCOS_CAREFUL_H
#define SPECTRA_SINCOS_EXACT_SINCOS_CAREFUL_H

// The careful stage of the fast path: sin x and cos x as double-doubles with
// an error bound of 2^-78 of the result (plus 2^-108 from the reduction), for
// every 2^-27 <= |x| <= 2^34. It takes the lanes the quick stage
// (exact_sincos_quick.h) leaves undecided or outside its range; the lanes it
// cannot decide either (about one result in ten million) go to
// spectra_sincos_finish.
//
// Why the exact products and sums are exact here: Dekker's product is exact
// unless a partial product underflows or the splitting overflows. The
// arguments handled here are in [2^-27, 2^34]: reduction multiplies kd <= 2^41
// by constants >= 2^-117, the reduced argument is either the argument itself
// (>= 2^-27) or, being the distance from a double <= 2^34 to a nonzero
// multiple of pi/256, above 2^-100 (continued fractions of pi bound it far
// higher), so every product below is above 2^-700 and every factor below 2^42:
// no underflow, no overflow. The tiny arguments that would break this are
// answered apart, on a harmless stand-in.

#include "exact_sincos_lanes.h"

namespace {

template <int W>
struct CarefulSinCos : LaneOps<W> {
  using Ops = LaneOps<W>;
  using typename Ops::V;
  using typename Ops::VI;
  using Ops::abs;
  using Ops::as_bits;
  using Ops::as_double;
  using Ops::fast_two_sum;
  using Ops::splat;
  using Ops::splati;
  using Ops::two_prod;
  using Ops::two_sum;

  // Whether hi is the double nearest to hi + lo + e for every |e| <= err:
  // |lo| + err must stay below the distance to the midpoint on lo's side,
  // less a margin of 2^-21 of the gap that absorbs the rounding of this test.
  static VI decided(V hi, V lo, V err) {
    const VI bits = as_bits(hi) & splati(INT64_MAX);
    const VI exponent = bits & splati(0x7ff0000000000000);
    const V ulp = as_double(exponent - splati(int64_t(52) << 52));
    const VI power_of_two = (bits & splati(0x000fffffffffffff)) == splati(0);
    const VI toward_zero = ((as_bits(hi) ^ as_bits(lo)) < splati(0)) & power_of_two;
    const V gap = toward_zero ? ulp * 0.5 : ulp;
    return (abs(lo) + err) < gap * splat(0.5 - 0x1p-21);
  }

  // sin and cos of W arguments. Lanes whose bit in the returned mask is 0
  // must be finished by spectra_sincos_finish.
  static VI eval(V x, V* sin_out, V* cos_out, typename Ops::Parts* parts = nullptr) {
    using namespace spectra_sincos;
    const V ax = abs(x);
    const VI in_domain = (ax >= splat(0x1p-27)) & (ax <= splat(0x1p34));
    // |x| < 2^-27: sin x = x and cos x = 1 to the nearest double (see
    // spectra_sincos_finish); NaN compares false and stays undecided.
    const VI tiny = ax < splat(0x1p-27);
    // Lanes outside the domain compute on a harmless stand-in.
    const V a = in_domain ? ax : splat(1.0);

    V kd;
    VI index;
    Ops::octant_step(a, &kd, &index);

    // r = a - kd*pi/256 with pi/256 = P0 + P1 + P2 (to 2^-170). a - kd*P0
    // is exact: the two are within a factor of two of each other (Sterbenz),
    // and for kd = 1 the difference still fits a's binade.
    V ph, pl, q1h, q1l;
    two_prod(kd, splat(kPiOver256[0]), &ph, &pl);
    two_prod(kd, splat(kPiOver256[1]), &q1h, &q1l);
    const V q2 = kd * splat(kPiOver256[2]);
    const V d = a - ph;
    V s1, e1, s2, e2, rh, rl;
    two_sum(d, -pl, &s1, &e1);
    two_sum(s1, -q1h, &s2, &e2);
    two_sum(s2, ((e1 + e2) - q1l) - q2, &rh, &rl);
    // Absolute error of rh + rl: the three roundings of the low sum (terms
    // below 2^-60, so under 3 * 2^-113), q2's rounding (< 2^-128) and the
    // truncation of pi/256 (kd * 2^-170 < 2^-129): below 2^-111, bounded by
    // 2^-108; zero when kd = 0, where r is a itself.
    const V reduction_error = (kd == splat(0.0)) ? splat(0.0) : splat(0x1p-108);

    // z = r^2 as zh + zl (|zl| < 2^-51.4 zh); |z| < 2^-14.6.
    V zh, zl;
    two_prod(rh, rh, &zh, &zl);
    zl = zl + (rh * rl + rh * rl);

    // cos r - 1 = -z/2 + z^2 (1/24 - z/720 + z^2/40320 - z^3/3628800), the
    // first term exact, the z^2 term with its first-order correction
    // 2 zh zl / 24; the next term of the series is below 2^-116.
    const V zz = zh * zh;
    const V cos_tail = zz * (splat(1.0 / 24) +
                             zh * (splat(-1.0 / 720) +
                                   zh * (splat(1.0 / 40320) + zh * splat(-1.0 / 3628800))));
    const V cmh = splat(-0.5) * zh;
    const V cml = (splat(-0.5) * zl + (zh * zl) * splat(1.0 / 12)) + cos_tail;

    // sin r - r = r w, w = -z/6 + z^2 (1/120 - z/5040 + z^2/362880) with
    // -z/6 as a double-double; the next term is below 2^-98 relative.
    const V sixth_hi = splat(0x1.5555555555555p-3), sixth_lo = splat(0x1.5555555555555p-57);
    V wh, wl;
    two_prod(zh, -sixth_hi, &wh, &wl);
    const V sin_tail = zz * (splat(1.0 / 120) +
                             zh * (splat(-1.0 / 5040) + zh * splat(1.0 / 362880)));
    wl = wl - (zh * sixth_lo + zl * sixth_hi) + ((zh * zl) * splat(1.0 / 60) + sin_tail);
    V smh, sml;
    two_prod(rh, wh, &smh, &sml);
    sml = sml + (rh * wl + rl * wh);

    // sin and cos of m*pi/256, m = kd mod 128.
    V sah, sal, cah, cal;
    Ops::table_row(index, &sah, &sal, &cah, &cal);

    // S = sin(m pi/256 + r) = sa + ca r + sa (cos r - 1) + ca (sin r - r)
    // C = cos(m pi/256 + r) = ca - sa r + ca (cos r - 1) - sa (sin r - r)
    // Each product exact in its high parts, the cross terms of low parts
    // (below 2^-106 relative) left out; the high parts summed exactly.
    V S_hi, S_lo, C_hi, C_lo;
    {
      V p1h, p1l, p2h, p2l, p3h, p3l, u, ea, eb, ec;
      two_prod(cah, rh, &p1h, &p1l);
      p1l = p1l + (cah * rl + cal * rh);
      two_prod(sah, cmh, &p2h, &p2l);
      p2l = p2l + (sah * cml + sal * cmh);
      two_prod(cah, smh, &p3h, &p3l);
      p3l = p3l + (cah * sml + cal * smh);
      two_sum(sah, p1h, &u, &ea);
      two_sum(u, p2h, &u, &eb);
      two_sum(u, p3h, &u, &ec);
      const V lo = ((((sal + p1l) + (p2l + p3l)) + ea) + eb) + ec;
      fast_two_sum(u, lo, &S_hi, &S_lo);
    }
    {
      V p1h, p1l, p2h, p2l, p3h, p3l, u, ea, eb, ec;
      two_prod(sah, rh, &p1h, &p1l);
      p1l = p1l + (sah * rl + sal * rh);
      two_prod(cah, cmh, &p2h, &p2l);
      p2l = p2l + (cah * cml + cal * cmh);
      two_prod(sah, smh, &p3h, &p3l);
      p3l = p3l + (sah * sml + sal * smh);
      two_sum(cah, -p1h, &u, &ea);
      two_sum(u, p2h, &u, &eb);
      two_sum(u, -p3h, &u, &ec);
      const V lo = ((((cal - p1l) + (p2l - p3l)) + ea) + eb) + ec;
      fast_two_sum(u, lo, &C_hi, &C_lo);
    }

    // Error bound: the evaluation above is good to about 2^-83 of the result
    // (the largest items: the rounding of the z^2 terms, about 2^-85 each, and
    // a cancellation of at most a factor three between the table value and the
    // product with r); 2^-78 leaves a margin of 32. The reduction error passes
    // through with a factor of at most 1 (|d/dr sin| <= 1).
    const V s_err = abs(S_hi) * splat(0x1p-78) + reduction_error;
    const V c_err = abs(C_hi) * splat(0x1p-78) + reduction_error;
    const VI ok = (in_domain & decided(S_hi, S_lo, s_err) & decided(C_hi, C_lo, c_err)) | tiny;

    const typename Ops::Octant o = Ops::octant(x, index);
    *sin_out = tiny ? x : Ops::sin_of(o, S_hi, C_hi);
    *cos_out = tiny ? splat(1.0) : Ops::cos_of(o, S_hi, C_hi);
    if (parts) *parts = Ops::parts_of(o, S_lo, C_lo, s_err, c_err);
    return ok;
  }
};

}  // namespace

#endif
