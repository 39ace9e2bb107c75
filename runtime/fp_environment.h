#ifndef SPECTRA_RUNTIME_FP_ENVIRONMENT_H
#define SPECTRA_RUNTIME_FP_ENVIRONMENT_H

// The bits of a transform are those of round-to-nearest arithmetic with
// subnormals kept, but the floating-point control register belongs to the
// calling thread: a host that loaded any object built with -ffast-math runs
// with flush-to-zero, others pick a directed rounding mode or enable traps
// (and every sine raises "inexact", so an enabled trap would fire on the
// first factor). While a DefaultFpMode lives, the call runs in the default
// mode; on destruction the caller's control bits come back exactly, and the
// exception flags the call raised are added to the caller's, as if the
// arithmetic had been the caller's own, without raising a trap.
//
// Each processor keeps its mode in its own register, and <fenv.h> reaches
// only part of it (no flush-to-zero on aarch64 or POWER), so each has its
// own guard; <fenv.h> serves the processors where it reaches everything.
#if defined(__x86_64__)
#include "fp_mode_x86.h"
#elif defined(__aarch64__)
#include "fp_mode_aarch64.h"
#elif defined(__powerpc64__)
#include "fp_mode_power.h"
#elif defined(__s390x__)
#include "fp_mode_z.h"
#else
#include "fp_mode_fenv.h"
#endif

#endif
