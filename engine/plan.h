#ifndef SPECTRA_ENGINE_PLAN_H
#define SPECTRA_ENGINE_PLAN_H

#include <stdint.h>

namespace spectra {

// One depth of the recursion. Every block at a depth has the same length n
// and the same angle step s, so one pass over all m blocks can share each
// factor: the factors depend on (j, k) and (r, k) and the depth, never on
// the block.
struct Depth {
  int32_t n;  // block length at this depth
  int32_t d;  // radix: smallest prime factor of n
  int32_t t;  // sub-length n / d
  int32_t m;  // number of blocks, the product of the radices above
  double s;   // angle step: the caller's step times every radix above
};

// A length below 2^31 has at most 30 prime factors.
constexpr int kMaxDepths = 31;

struct Plan {
  int32_t depths;
  Depth depth[kMaxDepths];
};

// The depths of a transform of length n >= 2 with step s, formed as the
// recursion forms them (each sub-step is the step times the radix, rounded).
Plan make_plan(int32_t n, double s);

}  // namespace spectra

#endif
