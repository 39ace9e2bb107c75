/*
 * Reads a real signal (one sample a line, '#' comments) and prints its
 * spectrum twice: from the complex transform and from the packed real
 * spectrum, which must agree. Usage: spectrum_demo FILE [RATE_HZ]
 */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "cplxspec.h"
#include "realspec.h"

enum { kMaxSamples = 1 << 16 };

static int read_samples(const char *path, double *x, int32_t *n) {
  FILE *f = fopen(path, "r");
  if (!f) {
    perror(path);
    return 0;
  }
  char line[256];
  int lineno = 0;
  *n = 0;
  while (fgets(line, sizeof line, f)) {
    ++lineno;
    char *p = line;
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '#' || *p == '\n' || *p == '\0') continue;
    char *end;
    double v = strtod(p, &end);
    if (end == p || *n == kMaxSamples) {
      fprintf(stderr, "%s:%d: not a sample, or too many\n", path, lineno);
      fclose(f);
      return 0;
    }
    x[(*n)++] = v;
  }
  fclose(f);
  return 1;
}

int main(int argc, char **argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s FILE [RATE_HZ]\n", argv[0]);
    return 2;
  }
  static double x[kMaxSamples], re[kMaxSamples], im[kMaxSamples];
  int32_t n;
  if (!read_samples(argv[1], x, &n)) return 1;
  const double rate = argc > 2 ? atof(argv[2]) : (double)n;

  for (int32_t i = 0; i < n; ++i) {
    re[i] = x[i];
    im[i] = 0.0;
  }
  int32_t forward = 1, ierr;
  CPLXSPEC(re, im, &n, &forward, &ierr);
  if (ierr != 0) {
    fprintf(stderr, "CPLXSPEC failed with status %d\n", (int)ierr);
    return 1;
  }
  REALSPEC(x, &n, &forward, &ierr);
  if (ierr != 0) {
    fprintf(stderr, "REALSPEC failed with status %d\n", (int)ierr);
    return 1;
  }

  /* Amplitude of a tone at bin k (0 < k < N/2) is |X[k]| * 2 / N, and from
   * the packed spectrum sqrt(a_k^2 + b_k^2) / N (it stores twice the DFT). */
  printf("%d samples at %g Hz; bins with amplitude above 0.01:\n", (int)n, rate);
  printf("%6s %10s %12s %12s %12s %12s %12s\n", "bin", "Hz", "Re X[k]",
         "Im X[k]", "a_k", "b_k", "amplitude");
  const int32_t half = n / 2;
  for (int32_t k = 0; k <= half; ++k) {
    double a, b;
    if (k == 0) {
      a = x[0];
      b = 0.0;
    } else if (n % 2 == 0 && k == half) {
      a = x[1];
      b = 0.0;
    } else {
      const int32_t slot = (n % 2 == 1) ? 2 * k - 1 : 2 * k;
      a = x[slot];
      b = x[slot + 1];
    }
    const double edge = (k == 0 || (n % 2 == 0 && k == half)) ? 2.0 : 1.0;
    const double amplitude = hypot(a, b) / (n * edge);
    if (amplitude > 0.01)
      printf("%6d %10.3f %12.6f %12.6f %12.6f %12.6f %12.6f\n", (int)k,
             k * rate / n, re[k], im[k], a, b, amplitude);
  }
  return 0;
}
