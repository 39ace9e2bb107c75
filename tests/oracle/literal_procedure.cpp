/*
 * Computes the reference results by a recursive mixed-radix transform on interleaved complex
 * values. Each level splits n into a radix d and t = n / d, combines the input into d blocks of t
 * values, recurses on each block and interleaves the results. The complex entry only interleaves
 * and separates its arrays around that engine, while the real entry also converts between the
 * packed half spectrum and the full one. Results are compared bit for bit, so regrouping or
 * reordering the arithmetic changes what the tests demand.
 */
#include "literal_procedure.h"

#include <cmath>
#include <vector>

namespace oracle {

namespace {

// Returns the smallest divisor above 1, or n itself when it is prime: 35 gives 5, and 7 stops at d
// = 2 because 3 * 3 exceeds 7. The product is 64-bit because 46341 squared, reachable for n near
// INT32_MAX, overflows 32 bits.
int32_t literal_radix(int32_t n) {
  if (n < 4) {
    if (n % 2 == 0) return 2;
    return n;
  }
  int32_t d = 2;
  while (true) {
    if (n % d == 0) return d;
    if ((int64_t(d) + 1) * (int64_t(d) + 1) > n) return n;
    d = d + 1;
  }
}

}  // namespace

void literal_mixradix(int32_t n, double s, double* a, double* w) {
  // 1. Length check.
  if (n <= 1) return;

  // 2. Radix.
  int32_t d = literal_radix(n);
  int32_t t = n / d;

  // 3. Butterflies with twiddles, a -> w.
  for (int32_t r = 0; r < t; r++) {
    for (int32_t k = 0; k < d; k++) {
      double q = double(k) * s;
      // The j = 0 term has factor 1, so it is taken as it stands without a sine-cosine call.
      double acc_re = a[2 * r];
      double acc_im = a[2 * r + 1];
      for (int32_t j = 1; j < d; j++) {
        int32_t m = j * t;
        double theta = double(m) * q;
        double co, si;
        reference_sin_cos(theta, &si, &co);
        double x_re = a[2 * (r + m)];
        double x_im = a[2 * (r + m) + 1];
        double p1 = x_re * co;
        double p2 = x_im * si;
        double diff = p1 - p2;
        acc_re = acc_re + diff;
        double p3 = x_re * si;
        double p4 = x_im * co;
        double sum = p3 + p4;
        acc_im = acc_im + sum;
      }
      double theta2 = q * double(r);
      double co, si;
      reference_sin_cos(theta2, &si, &co);
      double o1 = acc_re * co;
      double o2 = acc_im * si;
      double o3 = acc_im * co;
      double o4 = acc_re * si;
      w[2 * (r + k * t)] = o1 - o2;
      w[2 * (r + k * t) + 1] = o3 + o4;
    }
  }

  // 4. Sub-transforms of the blocks of w, with a as scratch.
  double sub_step = s * double(d);
  // The butterflies have moved everything into w, so a is free as scratch until the gather refills
  // it. When n is prime, t is 1 and these calls return at once.
  for (int32_t k = 0; k < d; k++) {
    literal_mixradix(t, sub_step, w + 2 * (k * t), a);
  }

  // 5. Gather into natural order.
  for (int32_t u = 0; u < t; u++) {
    for (int32_t k = 0; k < d; k++) {
      // Output k of each group comes from block k: with n = 6, d = 2, t = 3, value 4 of w (u = 1,
      // k = 1) lands at index 3 of a.
      a[2 * (u * d + k)] = w[2 * (u + k * t)];
      a[2 * (u * d + k) + 1] = w[2 * (u + k * t) + 1];
    }
  }
}

void literal_cplxspec(double* xr, double* xi, int32_t n, int32_t isign) {
  std::vector<double> working(2 * size_t(n));
  std::vector<double> stage(2 * size_t(n));
  for (int32_t i = 0; i < n; i++) {
    working[2 * i] = xr[i];
    working[2 * i + 1] = xi[i];
  }
  double two_pi = 6.283185307179586;
  double theta = -double(isign) * (two_pi / double(n));
  literal_mixradix(n, theta, working.data(), stage.data());
  for (int32_t i = 0; i < n; i++) xr[i] = working[2 * i];
  for (int32_t i = 0; i < n; i++) xi[i] = working[2 * i + 1];
}

// Keeps bins 0 to n / 2, doubled and with imaginary signs flipped. For n = 6 the order is bin 0,
// bin 3, then the pairs of bins 1 and 2; for n = 5 there is no middle bin and the pairs start at
// p[1].
void literal_pack(int32_t n, const double* y, double* p) {
  int32_t m = (n - 1) / 2;
  p[0] = y[0] * 2.0;
  if (n % 2 == 1) {
    for (int32_t k = 1; k <= m; k++) {
      p[2 * k - 1] = y[2 * k] * 2.0;
      p[2 * k] = y[2 * k + 1] * (-2.0);
    }
  } else {
    p[1] = y[2 * (n / 2)] * 2.0;
    for (int32_t k = 1; k <= m; k++) {
      p[2 * k] = y[2 * k] * 2.0;
      p[2 * k + 1] = y[2 * k + 1] * (-2.0);
    }
  }
}

void literal_unpack(int32_t n, const double* p, double* y) {
  int32_t m = (n - 1) / 2;
  y[0] = p[0] * 0.5;
  y[1] = +0.0;
  if (n % 2 == 1) {
    for (int32_t k = 1; k <= m; k++) {
      double re = p[2 * k - 1] * 0.5;
      double im = p[2 * k] * (-0.5);
      y[2 * k] = re;
      y[2 * k + 1] = im;
      // Bin n - k is the conjugate of bin k, the symmetry that makes the inverse transform real.
      y[2 * (n - k)] = re;
      y[2 * (n - k) + 1] = -im;
    }
  } else {
    y[2 * (n / 2)] = p[1] * 0.5;
    y[2 * (n / 2) + 1] = +0.0;
    for (int32_t k = 1; k <= m; k++) {
      double re = p[2 * k] * 0.5;
      double im = p[2 * k + 1] * (-0.5);
      y[2 * k] = re;
      y[2 * k + 1] = im;
      y[2 * (n - k)] = re;
      y[2 * (n - k) + 1] = -im;
    }
  }
}

void literal_realspec(double* x, int32_t n, int32_t isign) {
  std::vector<double> working(2 * size_t(n));
  std::vector<double> stage(2 * size_t(n));
  double two_pi = 6.283185307179586;
  double step;
  if (isign == 1) {
    step = (-two_pi) / double(n);
    for (int32_t i = 0; i < n; i++) {
      working[2 * i] = x[i];
      working[2 * i + 1] = +0.0;
    }
  } else {
    step = (+two_pi) / double(n);
    literal_unpack(n, x, working.data());
  }
  literal_mixradix(n, step, working.data(), stage.data());
  if (isign == 1) {
    literal_pack(n, working.data(), x);
  } else {
    // The imaginary parts are dropped; this doubling undoes the halving in literal_unpack.
    for (int32_t i = 0; i < n; i++) x[i] = working[2 * i] * 2.0;
  }
}

long long literal_evaluation_count(int32_t n) {
  if (n <= 1) return 0;
  int32_t d = literal_radix(n);
  int32_t t = n / d;
  // Each of the n outputs of a level takes d - 1 input factors and one twiddle. For n = 6 that is
  // 6 * 2 + 2 * 9 = 30.
  return (long long)n * d + d * literal_evaluation_count(t);
}

}  // namespace oracle
