#include "mixradix.h"

#include <math.h>

#include "radix.h"

namespace {

// One complex value of an interleaved array.
struct Complex {
  double re;
  double im;
};

// The factor cos(angle) + i*sin(angle). Every factor of the transform comes
// from the math library, including those that are exactly 1 or -1 in exact
// arithmetic: their rounding residue is part of the defined result.
inline Complex unit_factor(double angle) {
  Complex f;
  sincos(angle, &f.im, &f.re);
  return f;
}

// One level of length n with step s: radix-d butterflies a -> w, the d
// sub-transforms of w (with a as their scratch), then the gather w -> a.
void transform_level(int32_t n, double s, Complex* a, Complex* w) {
  const int32_t d = spectra::smallest_factor(n);
  const int32_t t = n / d;

  for (int32_t r = 0; r < t; ++r) {
    for (int32_t k = 0; k < d; ++k) {
      const double q = double(k) * s;
      Complex acc = a[r];
      for (int32_t j = 1; j < d; ++j) {
        const int32_t m = j * t;
        // The angle is double(m) times the rounded q, never (m*k) times s.
        const Complex f = unit_factor(double(m) * q);
        const Complex x = a[r + m];
        acc.re = acc.re + (x.re * f.re - x.im * f.im);
        acc.im = acc.im + (x.re * f.im + x.im * f.re);
      }
      const Complex tw = unit_factor(q * double(r));
      Complex& out = w[r + k * t];
      out.re = acc.re * tw.re - acc.im * tw.im;
      out.im = acc.im * tw.re + acc.re * tw.im;
    }
  }

  // Block k of w now holds the k-th decimated sequence; each is a transform of
  // length t with step s*d. The blocks share a's first t values as scratch,
  // since a was consumed above.
  const int32_t sub_length = t;
  const double sub_step = s * double(d);
  for (int32_t k = 0; k < d; ++k) {
    MIXRADIX(&sub_length, &sub_step,
             reinterpret_cast<double*>(w + k * t), reinterpret_cast<double*>(a));
  }

  // Block k, position u holds result k + d*u.
  for (int32_t u = 0; u < t; ++u) {
    for (int32_t k = 0; k < d; ++k) a[u * d + k] = w[u + k * t];
  }
}

}  // namespace

extern "C" void MIXRADIX(const int32_t* LEN, const double* STEP, double* DATA,
                         double* WORK) {
  const int32_t n = *LEN;
  if (n <= 1) return;
  transform_level(n, *STEP, reinterpret_cast<Complex*>(DATA),
                  reinterpret_cast<Complex*>(WORK));
}
