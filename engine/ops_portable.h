#ifndef SPECTRA_ENGINE_OPS_PORTABLE_H
#define SPECTRA_ENGINE_OPS_PORTABLE_H

// One complex value per GCC vector of two doubles: the width for every
// processor without one of its own (POWER, IBM Z, RISC-V...; see vector_ops.h
// for what a width provides). The compiler maps it onto the processor's
// vector registers where it has them and onto scalar operations where not;
// -ffp-contract=off keeps every product and sum a separate rounding on
// processors whose compilers would fuse them.

#include <string.h>

#include "plan.h"

namespace {

struct Ops128 {
  typedef double V __attribute__((vector_size(16)));
  static constexpr int kComplex = 1;

  // The imaginary part held as (-im, +im), as on x86-64's baseline width, so
  // the same products and sums are formed.
  struct FactorRegs {
    V re;  // (re, re)
    V im;  // (-im, +im)
  };

  static V load(const double* p) {
    V v;
    memcpy(&v, p, sizeof v);
    return v;
  }
  static void store(double* p, V v) { memcpy(p, &v, sizeof v); }
  static V add(V a, V b) { return a + b; }
  static V load_split(const double* re, const double* im) { return V{*re, *im}; }
  static void store_split(double* re, double* im, V v) {
    *re = v[0];
    *im = v[1];
  }

  static FactorRegs broadcast(const spectra::Factor& f) {
    return {V{f.re, f.re}, V{-f.im, f.im}};
  }
  static V swap(V x) { return V{x[1], x[0]}; }
  static V cmul(V x, const FactorRegs& f) { return x * f.re + swap(x) * f.im; }
  static V cmul_by_unit(V x, const FactorRegs& f) { return x + swap(x) * f.im; }
  static void before_sine_cosine() {}
};

}  // namespace

#endif
