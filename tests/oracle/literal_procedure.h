#ifndef SPECTRA_TESTS_LITERAL_PROCEDURE_H
#define SPECTRA_TESTS_LITERAL_PROCEDURE_H

#include <stdint.h>

// A plain transcription of the transform procedure, written for obviousness
// rather than speed: one sine and one cosine call per factor, at the moment it
// is needed, and every rounded operation in the order the procedure gives.
// The libraries must equal it bit for bit. It shares no code with them.
namespace oracle {

// The sine and cosine every factor comes from: the platform's math library,
// or, for libraries built with EXACT_SINCOS, MPFR's correctly rounded ones
// (each distinct angle computed once and remembered).
void reference_sin_cos(double x, double* s, double* c);

// The engine: transforms n interleaved complex values of a in place with
// angle step s; w is scratch of n values.
void literal_mixradix(int32_t n, double s, double* a, double* w);

// The two entries, without status handling (callers pass valid arguments).
void literal_cplxspec(double* xr, double* xi, int32_t n, int32_t isign);
void literal_realspec(double* x, int32_t n, int32_t isign);

// The packed real spectrum conversions, on their own.
void literal_pack(int32_t n, const double* y, double* p);
void literal_unpack(int32_t n, const double* p, double* y);

// Number of sine-cosine evaluations the procedure makes for length n.
long long literal_evaluation_count(int32_t n);

}  // namespace oracle

#endif
