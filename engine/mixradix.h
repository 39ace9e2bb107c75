#ifndef SPECTRA_ENGINE_MIXRADIX_H
#define SPECTRA_ENGINE_MIXRADIX_H

#include <stddef.h>
#include <stdint.h>

// The mixed-radix transform engine, shared by both libraries and exported by
// neither.
//
// Transforms the LEN complex values of DATA (interleaved: re, im) in place:
//   DATA[q] <- sum_p DATA[p] * (cos(STEP*p*q) + i*sin(STEP*p*q))
// in natural order and unscaled, by recursion on the smallest prime factor of
// LEN. WORK is scratch of at least LEN values whose contents are lost.
// LEN <= 1 returns at once and touches nothing. Values at index LEN and beyond
// are never read or written. The direction lives only in the sign of STEP.
extern "C" __attribute__((visibility("hidden"))) void MIXRADIX(
    const int32_t* LEN, const double* STEP, double* DATA, double* WORK);

namespace spectra {

// The transform of MIXRADIX with LEN = n >= 2 and STEP = s, for the entries'
// step s = ±2*pi/n, on data held split: n real parts in re and n imaginary
// parts in im, which receive the result and serve as scratch meanwhile. work
// is scratch of 2 * n doubles. table_space, when not null, holds
// table_doubles doubles, from least_twiddle_table_doubles(n) to
// twiddle_table_doubles(n) (see plan.h), into which the twiddles of the
// leading radix-2 depths are evaluated once and shared by all those depths,
// and where a depth of radix 3 to 13 keeps the twiddles its rows share;
// without it each depth evaluates its own. The bits are the same either way.
__attribute__((visibility("hidden"))) void transform_split(
    int32_t n, double s, double* re, double* im, double* work, double* table_space,
    size_t table_doubles);

}  // namespace spectra

#endif
