#ifndef SPECTRA_ENGINE_RUN_PLAN_H
#define SPECTRA_ENGINE_RUN_PLAN_H

// The transform on one vector width O: the plan's passes in order, each
// written once over O and compiled once per instruction-set path (see
// vector_ops.h for why all of it has internal linkage). A path's translation
// unit includes its width's ops header and this one.

#include <stddef.h>
#include <stdint.h>

#include "any_radix_pass.h"
#include "plan.h"
#include "radix2_group_pass.h"
#include "radix2_pass.h"
#include "small_radix_pass.h"

namespace {

using spectra::Pass;
using spectra::Plan;

template <class O>
void run_pass(const Plan* plan, Pass pass, const double* src, double* dst) {
  const Depth* first = &plan->depth[pass.first];
  Radix2Table table = {nullptr, pass.first, {0.0, 0.0}};
  if (plan->radix2_table && pass.first + pass.count <= plan->radix2_depths) {
    table.entries = plan->radix2_table;
    table.inner = plan->radix2_inner;
  }
  if (pass.count == 3)
    radix2_group<O, 3>(first, src, dst, table);
  else if (pass.count == 2)
    radix2_group<O, 2>(first, src, dst, table);
  else if (first->d == 2)
    radix2_depth<O>(*first, src, dst, table);
  else if (first->d == 3)
    small_radix_depth<O, 3>(*first, src, dst);
  else if (first->d == 5)
    small_radix_depth<O, 5>(*first, src, dst);
  else if (first->d == 7)
    small_radix_depth<O, 7>(*first, src, dst);
  else if (first->d == 11)
    small_radix_depth<O, 11>(*first, src, dst);
  else if (first->d == 13)
    small_radix_depth<O, 13>(*first, src, dst);
  else
    any_radix_depth<O>(*first, src, dst);
}

// DATA holds the input and receives the result; WORK is the other array the
// passes alternate with (see make_plan for how the last pass lands in DATA).
template <class O>
void run_plan(const Plan* plan, double* data, double* work) {
  static_assert(spectra::kMaxGroup == 3, "run_pass runs groups of 2 and 3 depths");
  double* src = data;
  double* dst = work;
  for (int32_t p = 0; p < plan->passes; ++p) {
    const Pass pass = plan->pass[p];
    // Only a last pass that is radix 2 gets here with dst == work and an
    // odd count; its t is 1, so it can run in place.
    const Depth& tail = plan->depth[pass.first + pass.count - 1];
    if (p == plan->passes - 1 && dst != data && tail.d == 2) dst = src;
    run_pass<O>(plan, pass, src, dst);
    double* const next = dst;
    dst = src;
    src = next;
  }
  if (src != data) __builtin_memcpy(data, src, size_t(plan->depth[0].n) * 16);
}

}  // namespace

#endif
