#ifndef SPECTRA_ENGINE_PASS_LAYOUT_H
#define SPECTRA_ENGINE_PASS_LAYOUT_H

// Where the values of a pass live.
//
// Layout between passes (self-sorting): before the pass of a depth with m
// blocks of length n, value p of block c sits at index p*m + c. The pass
// forms, for r < t and k < d,
//   out(r, k) = (in[r] + sum_{j=1}^{d-1} in[r + j*t] * f(j, k)) * tw(r, k)
// with the additions in increasing j, and writes it to index r*(m*d) + k*m + c,
// which is where the next depth expects value r of block c + k*m. After the
// last depth the values are in natural order, so no gather is ever needed;
// all that moves between depths are bit-for-bit copies.
//
// Factors: f(j, k) is the factor of double(j*t) * (double(k) * s) and
// tw(r, k) that of (double(k) * s) * double(r), the same doubles the
// recursion forms; each is evaluated once per depth and applied to all m
// blocks, which is the whole saving over the recursion.

#include <stddef.h>
#include <stdint.h>

namespace {

// Complex index to double offset.
inline ptrdiff_t at(ptrdiff_t index) { return 2 * index; }

// The two arrays of one pass in the terms of the layout above:
// in(r, j, c) is in[r + j*t] of block c, out(r, k, c) is out(r, k) of block c.
// A group of G radix-2 depths has the same layout with d = 2^G and t = n/2^G.
// The strides are formed once, so that a kernel's addresses reduce to a row
// base plus constant multiples.
struct PassLayout {
  PassLayout(const double* src, double* dst, ptrdiff_t t, ptrdiff_t m, ptrdiff_t d)
      : src(src), dst(dst), m(m), in_r(at(m)), in_j(at(t * m)), out_r(at(d * m)),
        out_k(at(m)) {}

  const double* in(ptrdiff_t r, ptrdiff_t j, ptrdiff_t c) const {
    return src + r * in_r + j * in_j + at(c);
  }
  double* out(ptrdiff_t r, ptrdiff_t k, ptrdiff_t c) const {
    return dst + r * out_r + k * out_k + at(c);
  }

  const double* src;
  double* dst;
  ptrdiff_t m;  // blocks
  ptrdiff_t in_r, in_j, out_r, out_k;  // doubles between neighbours in r, j, r, k
};

// Twiddles and inner factors are evaluated in chunks this long, so the
// buffers stay a few KiB on the stack whatever the length.
constexpr int32_t kChunk = 64;

inline int32_t min_of(int32_t a, int32_t b) { return a < b ? a : b; }

// First offset of the vector that covers c in a row of m values: the last
// vector of a row may start early and overlap the one before it.
inline int32_t vector_start(int32_t c, int32_t m, int32_t width) {
  return c + width <= m ? c : m - width;
}

}  // namespace

#endif
