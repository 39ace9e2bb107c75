#ifndef SPECTRA_BENCH_ANGLE_FLOOR_H
#define SPECTRA_BENCH_ANGLE_FLOOR_H

#include <stdint.h>

#include <vector>

// The distinct nonzero angles each depth of the procedure needs for a
// transform of length n with step s: the inner angles double(j*t) *
// (double(k) * s) and the twiddle angles (double(k) * s) * double(r),
// duplicates removed within each depth. Evaluating sine and cosine once for
// each of them is the floor of any engine that evaluates factors depth by
// depth.
//
// A depth with too many inner angles to list (a large prime radix, whose
// (d-1)^2 angles are essentially all distinct) is kept as its radix and step
// and its angles are formed on the fly, without removing duplicates.
struct UnlistedDepth {
  int32_t d, t;
  double s;
};

struct AngleFloor {
  std::vector<double> angles;
  std::vector<UnlistedDepth> unlisted;
  long long count = 0;  // sine-cosine evaluations one pass makes
};

AngleFloor angle_floor(int32_t n, double step);

// The same with duplicates removed over the whole call rather than within
// each depth: the floor of any engine, however it shares factors between
// depths (a radix-2 depth's twiddle angles, for instance, are all among the
// first depth's).
AngleFloor global_angle_floor(int32_t n, double step);

// One sine-cosine evaluation per angle of the floor; returns a sum of the
// results so that the work cannot be dropped.
double evaluate_floor(const AngleFloor& floor);

#endif
