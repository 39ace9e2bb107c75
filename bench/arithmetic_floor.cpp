// The floors under a call that no schedule can go below, measured on this
// machine: the arithmetic the procedure fixes and one sweep over the two
// arrays. The third floor, the sine-cosine, is the evaluation count
// (count_sincos) times the cost per angle (sincos_table.py).
//
// Arithmetic: every output of a radix-d butterfly costs d complex products
// (d-1 inner factors and the twiddle) and d-1 complex additions. For k = 0
// the factors are exactly (1, ±0), whose products still take the two
// multiplications by the imaginary part (they decide signed zeros and turn
// infinity times zero into NaN) and two additions; every other product takes
// four multiplications and two additions. Per output, averaged over k:
// 2 + 4(d-1) multiplications and as many additions, all separately rounded.
// The floor divides them by the rate of independent multiplications and
// additions, one to one, on the widest vectors this CPU has.
//
// Usage: arithmetic_floor [N ...] (default: the lengths the README tables).
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <vector>

#include "plan.h"

namespace {

double thread_seconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

typedef double Doubles8 __attribute__((vector_size(64)));
typedef double Doubles4 __attribute__((vector_size(32)));
typedef double Doubles2 __attribute__((vector_size(16)));

// Twelve independent chains (distinct values, so none can be merged), each a
// multiplication then an addition per step, on vectors V of LANES doubles;
// the rate in vector operations per ns. A macro, so that each instruction
// set gets its own copy compiled for it.
#define SPECTRA_MIXED_RATE(name, V, LANES, ...)                              \
  __VA_ARGS__ double name() {                                                \
    V a[12], b, c;                                                           \
    for (int i = 0; i < 12; ++i)                                             \
      for (int l = 0; l < LANES; ++l) a[i][l] = 1.0 + i + 0.125 * l;         \
    for (int l = 0; l < LANES; ++l) b[l] = 1.0000001, c[l] = 1e-9;          \
    const long steps = 20000000;                                             \
    double best = 1e30;                                                      \
    for (int round = 0; round < 3; ++round) {                                \
      const double start = thread_seconds();                                 \
      for (long k = 0; k < steps; ++k)                                       \
        for (int i = 0; i < 12; ++i) a[i] = a[i] * b + c;                    \
      const double seconds = thread_seconds() - start;                       \
      if (seconds < best) best = seconds;                                    \
    }                                                                        \
    double sink = 0;                                                         \
    for (int i = 0; i < 12; ++i) sink += a[i][0];                            \
    if (sink == 0) puts("");                                                 \
    return 24.0 * double(steps) / best / 1e9;                                \
  }

SPECTRA_MIXED_RATE(rate_baseline, Doubles2, 2, )
#if defined(__x86_64__)
SPECTRA_MIXED_RATE(rate_avx512, Doubles8, 8, __attribute__((target("avx512f"))))
SPECTRA_MIXED_RATE(rate_avx2, Doubles4, 4, __attribute__((target("avx2"))))
#endif

// Vector operations per ns and doubles per vector, on the widest vectors.
void widest_rate(double* rate, int* lanes) {
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx512f")) {
    *rate = rate_avx512(), *lanes = 8;
    return;
  }
  if (__builtin_cpu_supports("avx2")) {
    *rate = rate_avx2(), *lanes = 4;
    return;
  }
#endif
  *rate = rate_baseline(), *lanes = 2;
}

// Microseconds for one pass that reads one array of n complex values and
// writes another (split or interleaved, 16n bytes each), warm.
double sweep_us(int32_t n) {
  std::vector<double> from(2 * size_t(n), 1.0), to(2 * size_t(n), 0.0);
  const int reps = int(2e8 / (16.0 * n)) + 3;
  double best = 1e30;
  for (int round = 0; round < 5; ++round) {
    const double start = thread_seconds();
    for (int r = 0; r < reps; ++r) {
      double* src = (r % 2) ? to.data() : from.data();
      double* dst = (r % 2) ? from.data() : to.data();
      for (size_t i = 0; i < 2 * size_t(n); ++i) dst[i] = src[i] + 1.0;
    }
    const double seconds = (thread_seconds() - start) / reps;
    if (seconds < best) best = seconds;
  }
  return best * 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int32_t> lengths = {1024, 4096, 8192, 65536, 1048576, 59049,
                                  78125, 44100, 48000, 30030, 1009};
  if (argc > 1) {
    lengths.clear();
    for (int i = 1; i < argc; ++i) lengths.push_back(int32_t(atol(argv[i])));
  }
  double rate;
  int lanes;
  widest_rate(&rate, &lanes);
  printf("Independent multiplications and additions, one to one, %d doubles per vector: "
         "%.2f vector operations per ns.\n\n",
         lanes, rate);
  printf("| N | radices | operations per output (sum over depths) | arithmetic floor, us | "
         "one sweep over both arrays, us |\n|---:|---|---:|---:|---:|\n");
  for (int32_t n : lengths) {
    const spectra::Plan plan = spectra::make_plan(n, -6.283185307179586 / n);
    double per_output = 0;  // multiplications plus additions, in doubles
    char radices[256] = "";
    int used = 0;
    for (int32_t i = 0; i < plan.depths; ++i) {
      const int32_t d = plan.depth[i].d;
      per_output += 2.0 * (2.0 + 4.0 * (d - 1));
      used += snprintf(radices + used, sizeof radices - size_t(used), "%s%d", i ? "·" : "", d);
    }
    const double floor_us = per_output * n / lanes / rate / 1000.0;
    printf("| %d | %s | %.0f | %.1f | %.1f |\n", n, radices, per_output, floor_us, sweep_us(n));
  }
}
