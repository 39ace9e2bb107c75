/*
 * realspec: discrete Fourier transform of N real doubles, any N >= 2, with
 * results defined to the last bit, in a packed real spectrum of N doubles.
 *
 *   void REALSPEC(double *X, const int32_t *N, const int32_t *ISIGN,
 *                 int32_t *IERR);
 *
 * Every argument is passed by address, so the routine can be called as it
 * stands from C, C++, Fortran (bind(C, name="REALSPEC")) and Python ctypes.
 *
 * ISIGN = +1 (forward): X holds N real samples x[n]; on return it holds the
 * packed spectrum of F[k] = sum_n x[n] * exp(-2*pi*i * n*k / N):
 *   a_k = 2 * Re F[k]   (cosine coefficients)
 *   b_k = -2 * Im F[k]  (sine coefficients)
 * ISIGN = -1 (inverse): X holds a packed spectrum; on return it holds
 *   x[n] = 2 * Re( sum_k Y[k] * exp(+2*pi*i * n*k / N) )
 * where Y is the conjugate-symmetric sequence with Y[k] = (a_k - i*b_k) / 2.
 * Nothing is divided by N: forward then inverse returns 2*N times the input.
 *
 * Packed layout, M = (N-1)/2 rounded down (b_0 and, for even N, b_{N/2} are
 * zero for real data and not stored):
 *
 *   element      odd N (N = 2M+1)    even N (N = 2M+2)
 *   0            a_0                 a_0
 *   1            a_1                 a_{N/2}  (half the sampling rate)
 *   2k-1, k>=1   a_k                 -
 *   2k,   k>=1   b_k                 a_k
 *   2k+1, k>=1   -                   b_k
 *
 *   N = 4: (a_0, a_2, a_1, b_1)     N = 5: (a_0, a_1, b_1, a_2, b_2)
 *   N = 6: (a_0, a_3, a_1, b_1, a_2, b_2)
 *
 * The inverse accepts any N doubles: the sequence it rebuilds is conjugate-
 * symmetric by construction, so its output is always real.
 *
 * Status written to *IERR, always, as the last action of the call, with the
 * names this header defines for it (realspec.h and cplxspec.h use the same
 * values):
 *   REALSPEC_OK            0  success; X holds the result
 *   REALSPEC_BAD_LENGTH    1  N < 2 (checked first; ISIGN is then not read)
 *   REALSPEC_BAD_DIRECTION 2  ISIGN is neither +1 nor -1
 *   REALSPEC_NO_MEMORY     3  no scratch memory could be obtained for this N
 * On status 1, 2 or 3, X is neither read nor written. *N and *ISIGN are only
 * read; *IERR is only written. Infinities and NaNs propagate.
 *
 * Threads: no state is kept between calls; calls on distinct arrays may run
 * concurrently. The caller must not read or change X during the call: a
 * successful call keeps intermediate values in X before writing the result.
 *
 * Memory: X holds the real parts of the working data during the call, so the
 * scratch is 24*N bytes, plus a table of twiddle factors when N is a
 * multiple of 4, 3, 5, 7, 11 or 13: 4*N bytes for an even N, less for an odd
 * one (about 2.7*N for a multiple of 3, 3.6*N of 9, 3.2*N of 5 but not 3,
 * 1.6*N where 3.2*N would take another page or not fit the stack; the
 * README has the rule): at most 28*N bytes per call. At most
 * 64 KiB of it is on the calling thread's stack: all of it up to N = 2340,
 * the 24*N bytes up to N = 2730 (the table is then left out), 16*N bytes of
 * it up to N = 4096. The rest is mapped from the operating system for the
 * duration of the call and released before return. No heap.
 *
 * Stack: the scratch while it is on the stack, plus at most 20 KiB of frames
 * (the call's own and those of the math library's sine and cosine; about
 * 17 KiB measured on x86-64): at most 84 KiB in all, at N = 2340, 2730 and
 * 4096, and 20 KiB for any N > 4096. A caller with less stack left overruns it: where a guard
 * page lies below the stack (thread and main stacks) the process gets SIGSEGV;
 * a stack without one, such as an alternate signal stack from malloc, is
 * overrun silently into the memory below. An alternate signal stack of
 * 8 KiB (the classic SIGSTKSZ) is too small for most N: a handler needs the
 * above plus room for the signal frame. The call is not promised to be
 * async-signal-safe: the math library's sine and cosine are not on POSIX's
 * list, and N > 2730 maps memory.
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
 * Bits: those of the complex procedure (see cplxspec.h): identical run to
 * run; with the platform's sine and cosine their last bits may differ between
 * machines; built with EXACT_SINCOS (spectra_sincos_mode.h) they are the same
 * on x86-64, aarch64, POWER and IBM Z for every value that is not a NaN, whose
 * sign and payload follow the hardware.
 *
 * Cost: the full complex transform of length N is computed (the symmetry of
 * real data is not used, so that the bits are those of the complex
 * procedure), with the cost of CPLXSPEC for the same N: N/2 sine-cosine
 * evaluations for a power of two, at most about N for lengths with small prime
 * factors, (N-1)*(N-1) for a prime N. Between N = 2341 and 2730, where the
 * table is left out, each radix-2 depth evaluates its own twiddles (about N
 * in all for a power of two).
 */
#ifndef REALSPEC_H
#define REALSPEC_H

#include <stdint.h>

/* Values of *IERR. */
#define REALSPEC_OK 0
#define REALSPEC_BAD_LENGTH 1
#define REALSPEC_BAD_DIRECTION 2
#define REALSPEC_NO_MEMORY 3

#ifdef __cplusplus
extern "C" {
#endif

void REALSPEC(double *X, const int32_t *N, const int32_t *ISIGN,
              int32_t *IERR);

#ifdef __cplusplus
}
#endif

#endif /* REALSPEC_H */
