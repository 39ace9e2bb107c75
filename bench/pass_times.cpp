// Where a call's transform time goes, pass by pass: each pass of the plan the
// libraries would use, run on its own (twice, so that it lands back in the
// caller's arrays) on the best instruction-set path with split arrays, as
// CPLXSPEC calls it. A pass's time includes its twiddles (the sine-cosine),
// so the libm and EXACT_SINCOS builds differ in the early passes, where the
// rows are long. Scratch mapping and copies in and out are not included;
// the arrays sit where a call's would (see Arrays).
//
// Usage: pass_times [N ...] (default: the odd-radix lengths of the README).
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <vector>

#include "cpu_paths.h"
#include "plan.h"
#include "scratch.h"
#include "status.h"
#include "transform_paths.h"

namespace {

double thread_seconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// The caller's arrays, as most callers' are, and the scratch where CPLXSPEC
// puts it (with_scratch: on the stack up to 64 KiB, else mapped and
// staggered against re), so that each pass sees the placement it has in a
// call: a pass's time follows it (a group of three radix-2 depths at 2^16
// and m = 512 took 45 us on 64-byte aligned arrays, 72 on separate vectors
// for all three arrays).
struct Arrays {
  std::vector<double> re, im;
  double* work;
};

// Fastest of enough runs of plan to take about a fifth of a second, each on
// the same data (growing data would reach infinities and NaNs).
double best_seconds(const spectra::Plan& plan, Arrays& a) {
  const spectra::SplitPathFunction transform = spectra::split_path_function(spectra::best_path());
  const int32_t n = plan.depth[0].n;
  const int runs = int(4e7 / (20.0 * double(n))) + 5;
  double best = 1e30;
  for (int run = 0; run < runs; ++run) {
    for (int32_t i = 0; i < n; ++i)
      a.re[i] = 0.5 + 1e-3 * (i % 7), a.im[i] = -0.25 + 1e-3 * (i % 5);
    const double start = thread_seconds();
    transform(&plan, a.re.data(), a.im.data(), a.work);
    const double seconds = thread_seconds() - start;
    if (seconds < best) best = seconds;
  }
  return best;
}

void report_with(int32_t n, Arrays& arrays, double* table, size_t table_doubles) {
  const double step = -6.283185307179586 / n;
  spectra::Plan plan = spectra::make_plan(n, step);
  if (table != nullptr && table_doubles > 0)
    spectra::attach_twiddle_table(&plan, table, table_doubles);
  printf("N = %d: %d passes, whole transform %.1f us", n, plan.passes,
         1e6 * best_seconds(plan, arrays));
  if (plan.blocked_from < plan.passes)
    printf(" (cache-blocked from pass %d; below, every pass over all blocks)", plan.blocked_from);
  printf("\n");
  printf("| pass | radix | depths | blocks m | rows t | us | ns per value per depth |\n"
         "|---:|---:|---:|---:|---:|---:|---:|\n");
  for (int32_t p = 0; p < plan.passes; ++p) {
    // The pass twice, over all blocks: out to WORK and back to the caller's
    // arrays, as an even number of passes ends.
    spectra::Plan one = plan;
    one.passes = 2;
    one.pass[0] = one.pass[1] = plan.pass[p];
    one.residue_passes = 0;
    one.blocked_from = 2;
    const double seconds = best_seconds(one, arrays) / 2;
    const spectra::Pass pass = plan.pass[p];
    const spectra::Depth& depth = plan.depth[pass.first];
    printf("| %d | %d | %d | %d | %d | %.1f | %.3f |\n", p, depth.d, pass.count, depth.m, depth.t,
           1e6 * seconds, 1e9 * seconds / n / pass.count);
  }
  printf("\n");
}

void report(int32_t n) {
  Arrays arrays = {std::vector<double>(n), std::vector<double>(n), nullptr};
  const spectra::ScratchNeed need = {16 * size_t(n), 0,
                                     sizeof(double) * spectra::twiddle_table_doubles(n),
                                     sizeof(double) * spectra::least_twiddle_table_doubles(n),
                                     arrays.re.data()};
  const int32_t status = spectra::with_scratch(
      need, [&](double* work, double*, double* table, size_t table_bytes) {
        arrays.work = work;
        report_with(n, arrays, table, table_bytes / sizeof(double));
      });
  if (status != spectra::kStatusOk) printf("N = %d: no memory for the scratch\n", n);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int32_t> lengths = {59049, 78125, 44100, 48000, 30030};
  if (argc > 1) {
    lengths.clear();
    for (int i = 1; i < argc; ++i) lengths.push_back(int32_t(atol(argv[i])));
  }
  for (int32_t n : lengths) report(n);
}
