/*
 * cplxspec: discrete Fourier transform of N complex doubles, any N >= 2,
 * with results defined to the last bit.
 *
 *   void CPLXSPEC(double *XR, double *XI, const int32_t *N,
 *                 const int32_t *ISIGN, int32_t *IERR);
 *
 * Every argument is passed by address, so the routine can be called as it
 * stands from C, C++, Fortran (bind(C, name="CPLXSPEC")) and Python ctypes.
 *
 * Transform, in place, with x[n] = XR[n] + i*XI[n] on entry:
 *   X[k] = sum_{n=0}^{N-1} x[n] * exp(-ISIGN * 2*pi*i * n*k / N),  k = 0..N-1
 *   ISIGN = +1: forward (negative exponent); ISIGN = -1: inverse.
 * Neither direction is scaled: forward then inverse returns N times the input.
 * The result is in natural order in XR (real parts) and XI (imaginary parts).
 *
 * Status written to *IERR, always, as the last action of the call, with the
 * names this header defines for it (realspec.h and cplxspec.h use the same
 * values):
 *   CPLXSPEC_OK            0  success; XR and XI hold the transform
 *   CPLXSPEC_BAD_LENGTH    1  N < 2 (checked first; ISIGN is then not read)
 *   CPLXSPEC_BAD_DIRECTION 2  ISIGN is neither +1 nor -1
 *   CPLXSPEC_NO_MEMORY     3  no scratch memory could be obtained for this N
 * On status 1, 2 or 3, XR and XI are neither read nor written.
 * *N and *ISIGN are only read; *IERR is only written. Values are not checked:
 * infinities and NaNs propagate through the arithmetic.
 *
 * Arrays: XR and XI hold N doubles each and must not overlap each other or the
 * scalars. The caller must not read or change them during the call: a
 * successful call keeps intermediate values in XR before writing the result.
 *
 * Threads: no state is kept between calls and no lock is taken; calls on
 * distinct arrays may run concurrently from any number of threads.
 *
 * Memory: XR and XI serve as working storage during the call, so the scratch
 * is 16*N bytes, plus a table of twiddle factors when N is a multiple of 4,
 * 3, 5, 7, 11 or 13: 4*N bytes for an even N, less for an odd one (about
 * 2.7*N for a multiple of 3, 3.6*N of 9, 3.2*N of 5 but not 3, 1.6*N where
 * 3.2*N would take another page or not fit the stack; the README has the
 * rule): at most 20*N bytes per call. At most 64 KiB of it is on the calling
 * thread's stack: all of it up to N = 3276, the 16*N bytes up to N = 4096
 * (the table is then left out; see Cost). Above N = 4096 it is mapped from
 * the operating system for the duration of the call and released before
 * return. No heap.
 *
 * Stack: the scratch while it is on the stack, plus at most 20 KiB of frames
 * (the call's own and those of the math library's sine and cosine; about
 * 17 KiB measured on x86-64): at most 84 KiB in all, at N = 3276 and at
 * N = 4096, and 20 KiB for any N > 4096. A caller with less stack left overruns it: where a guard
 * page lies below the stack (thread and main stacks) the process gets SIGSEGV;
 * a stack without one, such as an alternate signal stack from malloc, is
 * overrun silently into the memory below. An alternate signal stack of
 * 8 KiB (the classic SIGSTKSZ) is too small for most N: a handler needs the
 * above plus room for the signal frame. The call is not promised to be
 * async-signal-safe: the math library's sine and cosine are not on POSIX's
 * list, and N > 4096 maps memory.
 *
 * Under memory overcommit a large N can get its mapping and the process can
 * still be killed by the kernel when the pages are first touched; status 3
 * comes only where the system refuses the mapping (e.g. under ulimit -v).
 *
 * Floating-point mode: the caller's rounding direction, flush-to-zero,
 * denormals-are-zero and exception masks do not change the result. A call
 * runs in the default mode, traps on nothing, and restores the caller's mode
 * on return, adding the exception flags it raised to the caller's (on POWER
 * only those whose trap the caller left disabled). This holds for each
 * processor's own mode register: MXCSR on x86-64, FPCR on aarch64, FPSCR on
 * POWER, FPC on IBM Z.
 *
 * Cost: each distinct factor of a depth of the recursion is evaluated about once
 * per call, and the radix-2 depths share one set, from which the depths after
 * them take the factors whose angles are the same doubles (N/2 sine-cosine
 * evaluations for a power of two, at most about N for lengths with small prime
 * factors; between N = 3277 and 4095, where the table is left out, each
 * radix-2 depth evaluates its own, and the rows of a radix-3 to 13 depth
 * evaluate the angles they have in common each; N = 4096 keeps the table in
 * XR, XI and its scratch while its first six depths run, and takes 2,108
 * evaluations); a prime N is a direct sum costing N*N operations and (N-1)*(N-1)
 * evaluations (a prime near 10^5 takes minutes). Prefer lengths with small
 * prime factors.
 *
 * Bits: the result is fixed by the procedure (smallest-prime-factor-first
 * mixed-radix recursion, factors from the math library's sine and cosine of
 * unreduced angles, a fixed order of rounded operations, no fused
 * multiply-add). It is identical run to run and call to call; its last bits
 * follow the platform's sine and cosine, so they may differ between machines
 * and math libraries. Built with EXACT_SINCOS (spectra_sincos_mode.h), the
 * bits are the same on x86-64, aarch64, POWER and IBM Z for every value that
 * is not a NaN; a NaN's sign and payload follow the hardware.
 */
#ifndef CPLXSPEC_H
#define CPLXSPEC_H

#include <stdint.h>

/* Values of *IERR. */
#define CPLXSPEC_OK 0
#define CPLXSPEC_BAD_LENGTH 1
#define CPLXSPEC_BAD_DIRECTION 2
#define CPLXSPEC_NO_MEMORY 3

#ifdef __cplusplus
extern "C" {
#endif

void CPLXSPEC(double *XR, double *XI, const int32_t *N, const int32_t *ISIGN,
              int32_t *IERR);

#ifdef __cplusplus
}
#endif

#endif /* CPLXSPEC_H */
