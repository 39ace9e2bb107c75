#ifndef SPECTRA_ENGINE_ANY_RADIX_PASS_H
#define SPECTRA_ENGINE_ANY_RADIX_PASS_H

// A depth of any radix d >= 3, one output k at a time, and the direct sum of
// a prime length, several outputs at a time (see pass_layout.h for the layout
// and the factors).

#include <stdint.h>

#include "pass_layout.h"
#include "plan.h"
#include "unit_factor.h"
#include "vector_ops.h"

namespace {

using spectra::Depth;

// Output k of the butterflies for r in [r_begin, r_end), vectors across the
// blocks. The terms j in [j_begin, j_end) are added, with inner[j - j_begin]
// = f(j, k). The first chunk of terms starts from in[r]; later chunks resume
// from the partial sums left in dst; the last chunk applies the twiddle.
struct TermRange {
  int32_t j_begin, j_end;
  bool first, last;
};

template <class O, class Io>
void any_radix_across_blocks(Io io, int32_t r_begin, int32_t r_end, int32_t k,
                             TermRange terms, const Factor* inner, const Factor* tw) {
  using V = typename O::V;
  const int32_t m = int32_t(io.m);
  for (int32_t r = r_begin; r < r_end; ++r) {
    const typename O::FactorRegs twr = O::broadcast(tw[r - r_begin]);
    for (int32_t c0 = 0; c0 < m; c0 += O::kComplex) {
      // Overlapping vectors only when no partial sums live in dst.
      const int32_t c = terms.first && terms.last ? vector_start(c0, m, O::kComplex) : c0;
      V acc = terms.first ? load_at<O>(io.in(r, 0, c)) : load_at<O>(io.out(r, k, c));
      for (int32_t j = terms.j_begin; j < terms.j_end; ++j)
        acc = O::add(acc, O::cmul(load_at<O>(io.in(r, j, c)),
                                  O::broadcast(inner[j - terms.j_begin])));
      if (terms.last) acc = O::cmul(acc, twr);
      store_at<O>(io.out(r, k, c), acc);
    }
  }
}

// A prime length: one block of sub-length 1, the direct sum. Output k is
// in[0] + in[1]*f(1, k) + ... + in[d-1]*f(d-1, k), added in increasing j, and
// then multiplied by the factor of q*0 (q = double(k)*s), which decides the
// signs of zeros. The outputs are independent, so W::kComplex of them are
// formed at once, output k0 + l in lane l: at each j every lane adds the same
// in[j] times its own factor, each lane's sum rounded in the same order as a
// single output's. The factors of a chunk of terms are laid out
// f(j, k0), f(j, k0 + 1), ... and evaluated kChunk at a time into tile (long
// runs for the vectorised sine-cosine) and used at once. A split width takes
// them with their parts apart, kSplitTile at a time, as the sine-cosine
// writes them (prime length 1009 4-6 % faster than through the interleaved
// tile, and 3 % against 64 at a time; 256 at a time was 5-7 % slower).
constexpr int32_t kSplitTile = 128;

template <class O, class W, class Io>
void direct_sum_outputs(const Io& io, const Depth& depth, int32_t k0, Factor* tile) {
  constexpr int32_t kLanes = W::kComplex;
  constexpr int32_t kTermsPerChunk = kChunk / kLanes;
  const int32_t d = depth.d;
  double q[kLanes];
  bool has_zero_q = false;
  for (int32_t l = 0; l < kLanes; ++l) {
    q[l] = double(k0 + l) * depth.s;
    has_zero_q = has_zero_q || q[l] == 0.0;
  }
  typename W::V acc = splat_at<W>(io.in(0, 0, 0));
  int32_t terms_done = 1;
  if constexpr (SplitRegisters<W>::value) {
    // Where no angle is zero (see below).
    constexpr int32_t kTerms = kSplitTile / kLanes;
    alignas(64) double re[kSplitTile], im[kSplitTile];
    // Whole tiles only, so that their loops have a fixed count; the rest go
    // the interleaved way below.
    for (; !has_zero_q && terms_done + kTerms <= d; terms_done += kTerms) {
      const int32_t j_begin = terms_done;
      O::before_sine_cosine();
      split_factors_of_nonzero_tile(
          kTerms, kLanes, [&](int32_t i, int32_t l) { return double(j_begin + i) * q[l]; }, re, im);
      for (int32_t i = 0; i < kTerms; ++i)
        acc = W::add(acc, W::cmul(splat_at<W>(io.in(0, j_begin + i, 0)),
                                  W::per_value_split(re + i * kLanes, im + i * kLanes)));
    }
  }
  for (int32_t j_begin = terms_done; j_begin < d; j_begin += kTermsPerChunk) {
    const int32_t count = min_of(d - j_begin, kTermsPerChunk);
    static_assert(kChunk <= kNonzeroTile, "a tile's angles are one run");
    const auto angle = [&](int32_t i, int32_t l) { return double(j_begin + i) * q[l]; };
    O::before_sine_cosine();
    // An angle is zero only where q is (output 0, or a zero step): j >= 1
    // times a nonzero q cannot round to zero.
    if (has_zero_q) {
      FactorRuns runs;
      for (int32_t l = 0; l < kLanes; ++l) {
        if (q[l] == 0.0) {
          for (int32_t i = 0; i < count; ++i) tile[i * kLanes + l] = {1.0, angle(i, l)};
        } else {
          runs.add_each(count, [&](int32_t i) { return angle(i, l); }, &tile[l], kLanes);
        }
      }
      runs.flush();
    } else {
      factors_of_nonzero_tile(count, kLanes, angle, tile);
    }
    for (int32_t i = 0; i < count; ++i)
      acc = W::add(acc, W::cmul(splat_at<W>(io.in(0, j_begin + i, 0)),
                                factor_per_value<W>(&tile[i * kLanes])));
  }
  Factor last[kLanes];
  for (int32_t l = 0; l < kLanes; ++l) last[l] = unit_factor(q[l] * 0.0);
  store_at<W>(io.out(0, k0, 0), W::cmul(acc, factor_per_value<W>(last)));
}

// The widest width takes the outputs in groups of its kComplex; the few left
// at the end go to narrower widths, so that no factor is evaluated twice.
template <class O, class Src, class Dst>
void direct_sum(const Depth& depth, Src src, Dst dst, Factor* tile) {
  const PassLayout<Src, Dst> io = {src, dst, 1, depth.d, all_blocks(1)};
  int32_t k = 0;
  on_widest_accepting<O>([&](auto width) {
    using W = decltype(width);
    for (; k + W::kComplex <= depth.d; k += W::kComplex)
      direct_sum_outputs<O, W>(io, depth, k, tile);
    return k == depth.d;
  });
}

// A depth of radix d >= 3, one output k at a time (k outermost), so that only
// one row of inner factors is held, in chunks of kChunk terms.
template <class O, class Src, class Dst>
void any_radix_depth(const Depth& depth, Src src, Dst dst, BlockRange blocks) {
  const int32_t d = depth.d, t = depth.t;
  alignas(64) Factor inner[kChunk], tw[kChunk];
  if (t == 1 && depth.m == 1) return direct_sum<O>(depth, src, dst, inner);
  const PassLayout<Src, Dst> io = {src, dst, t, d, blocks};
  for (int32_t k = 0; k < d; ++k) {
    const double q = double(k) * depth.s;
    for (int32_t j_begin = 1; j_begin < d; j_begin += kChunk) {
      TermRange terms;
      terms.j_begin = j_begin;
      terms.j_end = min_of(d, j_begin + kChunk);
      terms.first = j_begin == 1;
      terms.last = terms.j_end == d;
      O::before_sine_cosine();
      if (q == 0.0)
        zero_row_factors(terms.j_end - j_begin, q, inner);
      else
        factors_of(terms.j_end - j_begin,
                   [=](int32_t i) { return double((j_begin + i) * t) * q; }, inner);
      for (int32_t r_begin = 0; r_begin < t; r_begin += kChunk) {
        const int32_t r_end = min_of(t, r_begin + kChunk);
        O::before_sine_cosine();
        if (terms.last && q == 0.0)
          zero_row_factors(r_end - r_begin, q, tw);
        else if (terms.last)
          factors_of(r_end - r_begin, [=](int32_t i) { return q * double(r_begin + i); }, tw);
        on_widest_accepting<O>([&](auto width) {
          using W = decltype(width);
          const bool overlap_ok = terms.first && terms.last && io.m >= W::kComplex;
          if (io.m % W::kComplex != 0 && !overlap_ok) return false;
          any_radix_across_blocks<W>(io, r_begin, r_end, k, terms, inner, tw);
          return true;
        });
      }
    }
  }
}

}  // namespace

#endif
