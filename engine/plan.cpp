#include "plan.h"

#include "radix.h"
#include "unit_factor.h"

namespace spectra {

Plan make_plan(int32_t n, double s) {
  Plan plan;
  plan.depths = 0;
  plan.radix2_table = nullptr;
  plan.radix2_inner[0] = plan.radix2_inner[1] = 0.0;
  plan.radix2_depths = 0;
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

void attach_radix2_table(Plan* plan, double* table) {
  const Depth& first = plan->depth[0];
  const double q1 = 1.0 * first.s;
  Factor* entries = reinterpret_cast<Factor*>(table);
  factors_of(first.t, [=](int32_t r) { return q1 * double(r); }, entries);
  const Factor inner = unit_factor(double(first.t) * q1);
  plan->radix2_inner[0] = inner.re;
  plan->radix2_inner[1] = inner.im;
  int32_t depths = 0;
  while (depths < plan->depths && plan->depth[depths].d == 2) ++depths;
  plan->radix2_depths = depths;
  plan->radix2_table = table;
}

}  // namespace spectra
