#include "plan.h"

#include "radix.h"
#include "unit_factor.h"

namespace spectra {

namespace {

// Whether depth can be in a radix-2 group: radix 2 and a finite step, so that
// every factor with k = 0 is exactly (1, 0 * s).
bool groupable(const Depth& depth) { return depth.d == 2 && 0.0 * depth.s == 0.0; }

int32_t split_into_passes(const Plan& plan, Pass* passes) {
  int32_t count = 0;
  for (int32_t i = 0; i < plan.depths;) {
    int32_t run = 0;
    while (i + run < plan.depths && run < kMaxGroup && groupable(plan.depth[i + run]))
      ++run;
    const int32_t take = run < 2 ? 1 : run;
    passes[count++] = {i, take};
    i += take;
  }
  return count;
}

}  // namespace

Plan make_plan(int32_t n, double s) {
  Plan plan;
  plan.depths = 0;
  plan.radix2_table = nullptr;
  plan.radix2_inner = {0.0, 0.0};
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
  plan.passes = plan.depths > 0 ? split_into_passes(plan, plan.pass) : 0;
  return plan;
}

void attach_radix2_table(Plan* plan, double* table) {
  const Depth& first = plan->depth[0];
  const double q1 = 1.0 * first.s;
  // The caller's n/2 doubles hold n/4 interleaved factors.
  Factor* entries = reinterpret_cast<Factor*>(table);
  factors_of(first.t / 2, [=](int32_t i) { return q1 * double(2 * i); }, entries);
  plan->radix2_inner = unit_factor(double(first.t) * q1);
  int32_t depths = 0;
  while (depths < plan->depths && plan->depth[depths].d == 2) ++depths;
  plan->radix2_depths = depths;
  plan->radix2_table = entries;
}

}  // namespace spectra
