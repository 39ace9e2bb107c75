#ifndef SPECTRA_SINCOS_EXACT_SINCOS_FAST_H
#define SPECTRA_SINCOS_EXACT_SINCOS_FAST_H

// The fast path of the correctly rounded sine-cosine, written once over GCC
// vectors of W doubles and compiled once per instruction-set path (internal
// linkage, so no wider copy can be picked for a narrower path).
//
// It computes sin x and cos x as double-doubles with an error bound E, and
// accepts the rounded high part only when the low part and E together stay
// clear of the midpoint to the neighbouring double. Every operation is a
// single rounded IEEE operation on doubles (compiled with -ffp-contract=off);
// the error of an exact product comes from Dekker's splitting on SSE2 and
// from one fused multiply-subtract on the wider paths and on processors that
// always have one (aarch64, POWER, IBM Z), which is the same
// exact value (see two_prod). So every lane of every width gives the same
// bits and the same decision.
// Below 2^-27 (zero and subnormals included) the answer is x and 1, as in
// spectra_sincos_finish, given here so that the zeros a caller passes cost
// nothing extra. Lanes that are not accepted (undecided, above 2^34, infinite
// or NaN) are finished one by one by spectra_sincos_finish.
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

#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <stddef.h>
#include <stdint.h>

#include "exact_sincos.h"
#include "exact_sincos_tables.h"

namespace {

// GCC drops vector attributes on typedefs that depend on a template
// parameter, so each width is spelled out.
template <int W> struct Lanes;
template <> struct Lanes<2> {
  typedef double V __attribute__((vector_size(16)));
  typedef int64_t VI __attribute__((vector_size(16)));
};
template <> struct Lanes<4> {
  typedef double V __attribute__((vector_size(32)));
  typedef int64_t VI __attribute__((vector_size(32)));
};
template <> struct Lanes<8> {
  typedef double V __attribute__((vector_size(64)));
  typedef int64_t VI __attribute__((vector_size(64)));
};

template <int W>
struct SinCosFast {
  using V = typename Lanes<W>::V;
  using VI = typename Lanes<W>::VI;

  static V splat(double x) { return V{} + x; }
  static VI splati(int64_t x) { return VI{} + x; }
  static V as_double(VI b) { return (V)b; }
  static VI as_bits(V v) { return (VI)v; }
  static bool all_set(VI mask) {
    int64_t all = -1;
    for (int k = 0; k < W; ++k) all &= mask[k];
    return all != 0;
  }
  static V abs(V v) { return as_double(as_bits(v) & splati(INT64_MAX)); }

  static void two_sum(V a, V b, V* s, V* e) {
    *s = a + b;
    const V bb = *s - a;
    *e = (a - (*s - bb)) + (b - bb);
  }
  // |a| >= |b| (or a == 0).
  static void fast_two_sum(V a, V b, V* s, V* e) {
    *s = a + b;
    *e = b - (*s - a);
  }
  static void split(V a, V* hi, V* lo) {
    const V c = splat(134217729.0) * a;  // 2^27 + 1
    *hi = c - (c - a);
    *lo = a - *hi;
  }
  // p + e = a * b exactly. Where the instruction set has a fused
  // multiply-subtract, e is that one rounding of a*b - p; otherwise Dekker's
  // splitting gives it. Both are exact (see above), so both give the same
  // pair: this is the only fused operation in the libraries.
  static void two_prod(V a, V b, V* p, V* e) {
    *p = a * b;
    *e = product_error(a, b, *p);
  }
  static V product_error(V a, V b, V p) {
#if defined(__AVX512F__)
    if constexpr (W == 8) return (V)_mm512_fmsub_pd((__m512d)a, (__m512d)b, (__m512d)p);
#endif
#if defined(__FMA__)
    if constexpr (W == 4) return (V)_mm256_fmsub_pd((__m256d)a, (__m256d)b, (__m256d)p);
#endif
#if !defined(__x86_64__) && defined(__FP_FAST_FMA)
    // Processors whose every model fuses (aarch64, POWER, IBM Z): fma() is
    // one instruction there.
    V e;
    for (int k = 0; k < W; ++k) e[k] = __builtin_fma(a[k], b[k], -p[k]);
    return e;
#endif
    V ah, al, bh, bl;
    split(a, &ah, &al);
    split(b, &bh, &bl);
    return ((ah * bh - p) + ah * bl + al * bh) + al * bl;
  }

  // The four doubles of kSinCosOfStep starting at each lane's offset.
  static void gather_row(VI offset, V* sh, V* sl, V* ch, V* cl) {
    const double* base = &spectra_sincos::kSinCosOfStep[0][0];
#if defined(__AVX512F__)
    if constexpr (W == 8) {
      // The masked forms with a full mask: GCC 12's unmasked ones start from
      // an undefined register and trip -Wmaybe-uninitialized.
      const __m512i o = (__m512i)offset;
      const __m512d z = _mm512_setzero_pd();
      *sh = (V)_mm512_mask_i64gather_pd(z, 0xff, o, base, 8);
      *sl = (V)_mm512_mask_i64gather_pd(z, 0xff, o, base + 1, 8);
      *ch = (V)_mm512_mask_i64gather_pd(z, 0xff, o, base + 2, 8);
      *cl = (V)_mm512_mask_i64gather_pd(z, 0xff, o, base + 3, 8);
      return;
    }
#endif
#if defined(__AVX2__)
    if constexpr (W == 4) {
      const __m256i o = (__m256i)offset;
      *sh = (V)_mm256_i64gather_pd(base, o, 8);
      *sl = (V)_mm256_i64gather_pd(base + 1, o, 8);
      *ch = (V)_mm256_i64gather_pd(base + 2, o, 8);
      *cl = (V)_mm256_i64gather_pd(base + 3, o, 8);
      return;
    }
#endif
    for (int i = 0; i < W; ++i) {
      const double* row = base + offset[i];
      (*sh)[i] = row[0];
      (*sl)[i] = row[1];
      (*ch)[i] = row[2];
      (*cl)[i] = row[3];
    }
  }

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

  // The double-doubles behind a result and their error bounds, for the tests.
  struct Parts {
    V sin_lo, cos_lo, sin_err, cos_err;
  };

  // sin and cos of W arguments. Lanes whose bit in the returned mask is 0
  // must be finished by spectra_sincos_finish.
  static VI eval(V x, V* sin_out, V* cos_out, Parts* parts = nullptr) {
    using namespace spectra_sincos;
    const V ax = abs(x);
    const VI in_domain = (ax >= splat(0x1p-27)) & (ax <= splat(0x1p34));
    // |x| < 2^-27: sin x = x and cos x = 1 to the nearest double (see
    // spectra_sincos_finish); NaN compares false and stays undecided.
    const VI tiny = ax < splat(0x1p-27);
    // Lanes outside the domain compute on a harmless stand-in.
    const V a = in_domain ? ax : splat(1.0);

    // kd: the integer nearest a*256/pi (ties and the rounding of the product
    // may make it the neighbour, so |r| can exceed pi/512 a little: < 0.0062).
    const V shifted = a * splat(k256OverPi) + splat(0x1.8p52);
    const V kd = shifted - splat(0x1.8p52);
    const VI index = as_bits(shifted) & splati(511);  // kd mod 512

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
    gather_row((index & splati(127)) * 4, &sah, &sal, &cah, &cal);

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

    // Quadrant q = (kd >> 7) mod 4: sin x = (S, C, -S, -C)[q] and
    // cos x = (C, -S, -C, S)[q]; then the sine takes the sign of x.
    const VI q = (index >> 7) & splati(3);
    const VI odd = (q & splati(1)) != splati(0);
    const V sv = odd ? C_hi : S_hi;
    const V cv = odd ? S_hi : C_hi;
    const VI sin_negative = (q >= splati(2)) ^ (as_bits(x) < splati(0));
    const VI cos_negative = (q == splati(1)) | (q == splati(2));
    const VI sign_bit = splati(INT64_MIN);
    *sin_out = tiny ? x : as_double(as_bits(sv) ^ (sin_negative & sign_bit));
    *cos_out = tiny ? splat(1.0) : as_double(as_bits(cv) ^ (cos_negative & sign_bit));
    if (parts) {
      parts->sin_lo = as_double(as_bits(odd ? C_lo : S_lo) ^ (sin_negative & sign_bit));
      parts->cos_lo = as_double(as_bits(odd ? S_lo : C_lo) ^ (cos_negative & sign_bit));
      parts->sin_err = odd ? c_err : s_err;
      parts->cos_err = odd ? s_err : c_err;
    }
    return ok;
  }

  // The array form: all n values, W at a time, undecided lanes finished one
  // by one. x may alias neither s nor c.
  static void array(const double* x, double* s, double* c, size_t n) {
    size_t i = 0;
    for (; i + W <= n; i += W) {
      V xv;
      __builtin_memcpy(&xv, x + i, sizeof xv);
      V sv, cv;
      const VI ok = eval(xv, &sv, &cv);
      __builtin_memcpy(s + i, &sv, sizeof sv);
      __builtin_memcpy(c + i, &cv, sizeof cv);
      if (all_set(ok)) continue;
      for (int k = 0; k < W; ++k)
        if (!ok[k]) spectra_sincos_finish(x[i + k], s + i + k, c + i + k);
    }
    if (i < n) {
      V xv = splat(1.0);
      for (size_t k = 0; i + k < n; ++k) xv[k] = x[i + k];
      V sv, cv;
      const VI ok = eval(xv, &sv, &cv);
      for (size_t k = 0; i + k < n; ++k) {
        if (ok[k]) {
          s[i + k] = sv[k];
          c[i + k] = cv[k];
        } else {
          spectra_sincos_finish(x[i + k], s + i + k, c + i + k);
        }
      }
    }
  }
};

}  // namespace

#endif
