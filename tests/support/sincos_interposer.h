#ifndef SPECTRA_TESTS_SINCOS_INTERPOSER_H
#define SPECTRA_TESTS_SINCOS_INTERPOSER_H

// Counts the platform's sine-cosine calls made anywhere in the process. A
// program that links sincos_interposer.cpp defines sincos, sin and cos
// itself; the libraries reach the math library through the dynamic linker,
// so their calls land here and are forwarded to the real functions.
namespace sincos_interposer {

void reset();

// Evaluations since the last reset: each sincos call, and each sin and cos of
// one angle taken apart, counts once.
long long evaluations();

}  // namespace sincos_interposer

#endif
