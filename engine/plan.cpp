#include "plan.h"

#include "radix.h"

namespace spectra {

Plan make_plan(int32_t n, double s) {
  Plan plan;
  plan.depths = 0;
  int32_t blocks = 1;
  while (n > 1) {
    Depth& depth = plan.depth[plan.depths++];
    depth.n = n;
    depth.d = smallest_factor(n);
    depth.t = n / depth.d;
    depth.m = blocks;
    depth.s = s;
    s = s * double(depth.d);
    blocks *= depth.d;
    n = depth.t;
  }
  return plan;
}

}  // namespace spectra
