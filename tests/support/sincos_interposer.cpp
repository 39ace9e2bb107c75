/*
 * Defines sincos, sin and cos so that calls reach counters first and are then forwarded to the
 * next definition in the dynamic linker's search order.
 */
#include "sincos_interposer.h"

#include <dlfcn.h>

namespace {

long long sincos_calls = 0, sin_calls = 0, cos_calls = 0;

template <class F>
F next_definition(const char* name) {
  // RTLD_NEXT skips the object holding this code; a plain lookup could return the wrapper itself
  // and recurse.
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" void sincos(double x, double* s, double* c) {
  static auto real = next_definition<void (*)(double, double*, double*)>("sincos");
  ++sincos_calls;
  real(x, s, c);
}

extern "C" double sin(double x) {
  static auto real = next_definition<double (*)(double)>("sin");
  ++sin_calls;
  return real(x);
}

extern "C" double cos(double x) {
  static auto real = next_definition<double (*)(double)>("cos");
  ++cos_calls;
  return real(x);
}

namespace sincos_interposer {

void reset() { sincos_calls = sin_calls = cos_calls = 0; }

long long evaluations() {
  // Three sin and two cos calls add three, since pairs share an angle.
  return sincos_calls + (sin_calls > cos_calls ? sin_calls : cos_calls);
}

}  // namespace sincos_interposer
