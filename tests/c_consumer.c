/* Both public headers used together from plain C: a known spectrum, the
 * status names and the values they stand for, which are part of the ABI. */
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
  expect(CPLXSPEC_OK == 0 && CPLXSPEC_BAD_LENGTH == 1 && CPLXSPEC_BAD_DIRECTION == 2 &&
             CPLXSPEC_NO_MEMORY == 3,
         "CPLXSPEC status values 0-3");
  expect(REALSPEC_OK == 0 && REALSPEC_BAD_LENGTH == 1 && REALSPEC_BAD_DIRECTION == 2 &&
             REALSPEC_NO_MEMORY == 3,
         "REALSPEC status values 0-3");

  double xr[4] = {1, 0, 0, 0}, xi[4] = {0, 0, 0, 0};
  int32_t n = 4, isign = 1, ierr = -1;
  CPLXSPEC(xr, xi, &n, &isign, &ierr);
  expect(ierr == CPLXSPEC_OK, "CPLXSPEC succeeds");
  for (int k = 0; k < 4; ++k) expect(xr[k] == 1.0 && xi[k] == 0.0, "impulse gives ones");

  double x[2] = {1, 2};
  n = 2;
  REALSPEC(x, &n, &isign, &ierr);
  expect(ierr == REALSPEC_OK && x[0] == 6.0 && x[1] == -2.0, "REALSPEC N=2 forward");

  n = 1;
  REALSPEC(x, &n, &isign, &ierr);
  expect(ierr == REALSPEC_BAD_LENGTH, "REALSPEC N=1 gives REALSPEC_BAD_LENGTH");

  printf("%d passed, %d failed\n", checks - failures, failures);
  return failures == 0 ? 0 : 1;
}
