/*
 * Many lines of one length through CPLXSPEC or REALSPEC in one call, for the
 * Python package: the loop over lines runs here, out of the interpreter, and
 * can be split across threads. The routines are passed in by address (the
 * package loads the libraries itself and may load them from any folder), so
 * this helper links neither library.
 *
 * Every line is one call of the routine on that line's values, in order
 * within a thread; lines are independent, so the result does not depend on
 * the number of threads. Arrays are rows of doubles: row i of `in` starts
 * `in_row_stride` doubles after row i-1 (negative strides allowed), rows of
 * `out` are contiguous. `out` never overlaps `in` except that complex lines
 * may be transformed in place (out == in with in_row_stride == 2*n).
 *
 * Return value: CPLXSPEC_OK (0), or the first other status one of the lines
 * gave (CPLXSPEC_NO_MEMORY when a call's scratch could not be had; REALSPEC's
 * statuses have the same values); the helper's own buffers that cannot be
 * had also give CPLXSPEC_NO_MEMORY. After a failure the
 * content of `out` is unspecified. `threads` < 1 counts as 1; at most one
 * thread per line is used, and a thread that cannot be started leaves its
 * lines to the calling thread.
 */
#ifndef REPROFFT_LINES_H
#define REPROFFT_LINES_H

#include <stdint.h>

#include "cplxspec.h"
#include "realspec.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef void cplxspec_routine(double *, double *, const int32_t *, const int32_t *, int32_t *);
typedef void realspec_routine(double *, const int32_t *, const int32_t *, int32_t *);

/* Rows of n complex values (interleaved re, im) to their CPLXSPEC transform
 * with direction isign, each value then multiplied by `scale` unless scale is
 * exactly 1 (then the library's bits are copied unchanged). */
int32_t reprofft_complex_lines(cplxspec_routine *routine, const double *in,
                               int64_t in_row_stride, double *out, int64_t count,
                               int32_t n, int32_t isign, double scale, int32_t threads);

/* Rows of n real samples to rows of n/2+1 complex values in numpy's rfft
 * layout: REALSPEC's forward packed spectrum, each a_k multiplied by `half`
 * and each b_k by -half (half = 0.5 for the plain spectrum, 0.5 times the
 * normalisation otherwise); the imaginary parts of F[0] and, for even n,
 * F[n/2] are +0.0. */
int32_t reprofft_real_forward_lines(realspec_routine *routine, const double *in,
                                    int64_t in_row_stride, double *out, int64_t count,
                                    int32_t n, double half, int32_t threads);

/* Rows of n/2+1 complex values (numpy's rfft layout) to rows of n real
 * samples: packed as a_k = 2 Re F[k], b_k = -2 Im F[k] (exact barring
 * overflow; Im F[0] and, for even n, Im F[n/2] are not read), REALSPEC's
 * inverse, then each sample multiplied by `half` (REALSPEC returns twice the
 * sum, so half = 0.5 times the normalisation). */
int32_t reprofft_real_inverse_lines(realspec_routine *routine, const double *in,
                                    int64_t in_row_stride, double *out, int64_t count,
                                    int32_t n, double half, int32_t threads);

#ifdef __cplusplus
}
#endif

#endif /* REPROFFT_LINES_H */
