/*
 * Calling both libraries from C: the spectrum of a sampled signal with
 * REALSPEC, and a complex round trip with CPLXSPEC.
 *
 *   cc c_example.c $(pkg-config --cflags --libs cplxspec realspec) -lm
 */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <cplxspec.h>
#include <realspec.h>

enum { N = 12 };

static void require_success(const char *what, int32_t ierr) {
  static const char *const meaning[] = {
      "success", "N is less than 2", "ISIGN is neither +1 nor -1",
      "no memory for the scratch arrays"};
  if (ierr != 0) {
    fprintf(stderr, "%s failed with status %d (%s)\n", what, (int)ierr,
            ierr > 0 && ierr < 4 ? meaning[ierr] : "unknown");
    exit(1);
  }
}

/* Rounding residue of order 1e-16 would print as -0.000. */
static double shown(double v) { return fabs(v) < 1e-9 ? 0.0 : v; }

int main(void) {
  const double pi = 3.14159265358979323846;
  const int32_t n = N, forward = 1, inverse = -1;
  int32_t ierr;

  /* 12 samples of 0.5 + 2 cos(2 pi 3 t / 12) + sin(2 pi 5 t / 12). */
  double x[N];
  for (int t = 0; t < N; ++t)
    x[t] = 0.5 + 2.0 * cos(2 * pi * 3 * t / N) + sin(2 * pi * 5 * t / N);

  REALSPEC(x, &n, &forward, &ierr);
  require_success("REALSPEC", ierr);

  /* Even N: x[0] = a_0, x[1] = a_{N/2}, then (a_k, b_k) pairs from x[2].
   * A cosine or sine of amplitude A at frequency k contributes N*A to a_k or
   * b_k; the mean and the term at N/2 contribute 2N times their value. */
  printf("amplitudes in 12 samples:\n");
  printf("  k=0  mean %6.3f\n", shown(x[0] / (2 * N)));
  for (int k = 1; k < N / 2; ++k)
    printf("  k=%d  cos %6.3f  sin %6.3f\n", k, shown(x[2 * k] / N),
           shown(x[2 * k + 1] / N));
  printf("  k=%d  cos %6.3f\n", N / 2, shown(x[1] / (2 * N)));

  /* Complex round trip: forward then inverse returns N times the input. */
  double re[N], im[N], re0[N], im0[N];
  for (int t = 0; t < N; ++t) {
    re0[t] = re[t] = t;
    im0[t] = im[t] = -0.25 * t * t;
  }
  CPLXSPEC(re, im, &n, &forward, &ierr);
  require_success("CPLXSPEC forward", ierr);
  printf("X[1] = %.6f %+.6fi\n", re[1], im[1]);
  CPLXSPEC(re, im, &n, &inverse, &ierr);
  require_success("CPLXSPEC inverse", ierr);
  double worst = 0;
  for (int t = 0; t < N; ++t) {
    worst = fmax(worst, fabs(re[t] / N - re0[t]));
    worst = fmax(worst, fabs(im[t] / N - im0[t]));
  }
  printf("round trip: largest error after dividing by N = %.1e\n", worst);

  /* A bad direction is reported, and the data are left alone. */
  const int32_t sideways = 0;
  CPLXSPEC(re, im, &n, &sideways, &ierr);
  printf("ISIGN = 0 gives status %d\n", (int)ierr);
  return 0;
}
