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

// Where a pass of the leading radix-2 depths finds the shared table.
inline Radix2Table table_for(const Plan* plan, Pass pass) {
  Radix2Table table = {nullptr, pass.first, {0.0, 0.0}};
  if (plan->radix2_table && pass.first + pass.count <= plan->radix2_depths) {
    table.entries = plan->radix2_table;
    table.inner = plan->radix2_inner;
  }
  return table;
}

// A pass of one to three radix-2 depths; the only kind that may run in place.
template <class O, class Src, class Dst>
void run_radix2_pass(const Plan* plan, Pass pass, Src src, Dst dst) {
  const Depth* first = &plan->depth[pass.first];
  const Radix2Table table = table_for(plan, pass);
  if (pass.count == 3)
    radix2_group<O, 3>(first, src, dst, table);
  else if (pass.count == 2)
    radix2_group<O, 2>(first, src, dst, table);
  else
    radix2_depth<O>(*first, src, dst, table);
}

template <class O, class Src, class Dst>
void run_pass(const Plan* plan, Pass pass, Src src, Dst dst) {
  const Depth* first = &plan->depth[pass.first];
  if (pass.count > 1 || first->d == 2)
    run_radix2_pass<O>(plan, pass, src, dst);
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

// n values, bit for bit, between arrays of either kind.
inline void copy_values(Interleaved from, Interleaved to, size_t n) {
  __builtin_memcpy(to.values, from.values, n * 16);
}
inline void copy_values(Split from, Split to, size_t n) {
  __builtin_memcpy(to.re, from.re, n * 8);
  __builtin_memcpy(to.im, from.im, n * 8);
}

// DATA holds the input and receives the result; WORK is the other array the
// passes alternate with (see make_plan for how the last pass lands in DATA).
// Even passes read DATA, odd ones WORK, so the kernels are instantiated for
// DATA to WORK, WORK to DATA and, for a last radix-2 pass in place, DATA to
// DATA.
template <class O, class Data, class Work>
void run_plan(const Plan* plan, Data data, Work work) {
  static_assert(spectra::kMaxGroup == 3, "run_radix2_pass runs groups of 2 and 3 depths");
  bool in_data = true;
  for (int32_t p = 0; p < plan->passes; ++p) {
    const Pass pass = plan->pass[p];
    if (!in_data) {
      run_pass<O>(plan, pass, work, data);
      in_data = true;
      continue;
    }
    // Only a last pass that is radix 2 gets here with an odd count; its t
    // is 1, so it can run in place.
    const Depth& tail = plan->depth[pass.first + pass.count - 1];
    if (p == plan->passes - 1 && tail.d == 2) {
      run_radix2_pass<O>(plan, pass, data, data);
    } else {
      run_pass<O>(plan, pass, data, work);
      in_data = false;
    }
  }
  if (!in_data) copy_values(work, data, size_t(plan->depth[0].n));
}

}  // namespace

#endif
