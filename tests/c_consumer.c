/* Both public headers used from plain C: a known spectrum and a status. */
#include <stdint.h>
#include <stdio.h>

#include "cplxspec.h"
#include "realspec.h"

static int checks = 0, failures = 0;

static void expect(int ok, const char *what) {
  ++checks;
  if (!ok) {
    fprintf(stderr, "FAILED: %s\n", what);
    ++failures;
  }
}

int main(void) {
  double xr[4] = {1, 0, 0, 0}, xi[4] = {0, 0, 0, 0};
  int32_t n = 4, isign = 1, ierr = -1;
  CPLXSPEC(xr, xi, &n, &isign, &ierr);
  expect(ierr == 0, "CPLXSPEC status 0");
  for (int k = 0; k < 4; ++k) expect(xr[k] == 1.0 && xi[k] == 0.0, "impulse gives ones");

  double x[2] = {1, 2};
  n = 2;
  REALSPEC(x, &n, &isign, &ierr);
  expect(ierr == 0 && x[0] == 6.0 && x[1] == -2.0, "REALSPEC N=2 forward");

  n = 1;
  REALSPEC(x, &n, &isign, &ierr);
  expect(ierr == 1, "REALSPEC N=1 gives status 1");

  printf("%d passed, %d failed\n", checks - failures, failures);
  return failures == 0 ? 0 : 1;
}
