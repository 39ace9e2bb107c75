/*
 * Built with nothing but `pkg-config --cflags --libs cplxspec realspec`:
 * checks a known result from each library and that the code running is the
 * installed copy under the prefix given as argv[1], not the build tree's.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <limits.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <cplxspec.h>
#include <realspec.h>

static int failures = 0;

static void expect(int ok, const char *what) {
  printf("%s: %s\n", ok ? "ok  " : "FAIL", what);
  if (!ok) ++failures;
}

static int loaded_from(void *symbol, const char *prefix) {
  Dl_info info;
  char library[PATH_MAX], root[PATH_MAX];
  if (!dladdr(symbol, &info) || !realpath(info.dli_fname, library) ||
      !realpath(prefix, root))
    return 0;
  printf("     %s\n", library);
  return strncmp(library, root, strlen(root)) == 0 && library[strlen(root)] == '/';
}

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s INSTALL_PREFIX\n", argv[0]);
    return 2;
  }
  const int32_t forward = 1;
  int32_t n = 3, ierr = -1;

  /* x = (0, 1, 0): X[k] = exp(-2 pi i k / 3). */
  double xr[3] = {0, 1, 0}, xi[3] = {0, 0, 0};
  CPLXSPEC(xr, xi, &n, &forward, &ierr);
  const double h = sqrt(3.0) / 2;
  expect(ierr == 0 && fabs(xr[0] - 1) < 1e-15 && fabs(xi[0]) < 1e-15 &&
             fabs(xr[1] + 0.5) < 1e-15 && fabs(xi[1] + h) < 1e-15 &&
             fabs(xr[2] + 0.5) < 1e-15 && fabs(xi[2] - h) < 1e-15,
         "CPLXSPEC N=3 shifted impulse");

  /* (1, 2, 3) packs to (a0, a1, b1) = (12, -3, -sqrt 3). */
  double x[3] = {1, 2, 3};
  REALSPEC(x, &n, &forward, &ierr);
  expect(ierr == 0 && fabs(x[0] - 12) < 1e-14 && fabs(x[1] + 3) < 1e-14 &&
             fabs(x[2] + sqrt(3.0)) < 1e-14,
         "REALSPEC N=3 packed spectrum");

  n = 0;
  CPLXSPEC(xr, xi, &n, &forward, &ierr);
  expect(ierr == 1, "CPLXSPEC N=0 gives status 1");

  expect(loaded_from((void *)CPLXSPEC, argv[1]), "cplxspec loaded from the prefix");
  expect(loaded_from((void *)REALSPEC, argv[1]), "realspec loaded from the prefix");
  return failures == 0 ? 0 : 1;
}
