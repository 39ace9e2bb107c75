#ifndef SPECTRA_ENGINE_UNIT_FACTOR_H
#define SPECTRA_ENGINE_UNIT_FACTOR_H

#include <math.h>

// Internal linkage on purpose: this is compiled into translation units built
// for different instruction sets, and no copy may stand in for another.
namespace {

// One complex factor, laid out as an interleaved complex value.
struct Factor {
  double re;
  double im;
};

// cos(angle) + i*sin(angle) from the math library. An angle of exactly +0 or
// -0 has cosine 1 and sine equal to the angle, exactly, so it needs no call;
// the multiplications by that factor still happen, since they decide signed
// zeros and turn infinity times zero into NaN.
inline Factor unit_factor(double angle) {
  Factor f;
  if (angle == 0.0) {
    f.re = 1.0;
    f.im = angle;
  } else {
    sincos(angle, &f.im, &f.re);
  }
  return f;
}

}  // namespace

#endif
