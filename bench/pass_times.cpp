// Where a call's transform time goes, pass by pass: each pass of the plan the
// libraries would use, run on its own (twice, so that it lands back in the
// caller's arrays) on the best instruction-set path with split arrays, as
// CPLXSPEC calls it. A pass's time includes its twiddles (the sine-cosine),
// so the libm and EXACT_SINCOS builds differ in the early passes, where the
// rows are long. Scratch mapping and copies in and out are not included.
//
// Usage: pass_times [N ...] (default: the odd-radix lengths of the README).
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <vector>

#include "cpu_paths.h"
#include "plan.h"
#include "transform_paths.h"

namespace {

double thread_seconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// Fastest of enough runs of plan to take about a fifth of a second, each on
// the same data (growing data would reach infinities and NaNs).
double best_seconds(const spectra::Plan& plan, int32_t n) {
  const spectra::SplitPathFunction transform = spectra::split_path_function(spectra::best_path());
  std::vector<double> re(n), im(n), work(2 * size_t(n));
  const int runs = int(4e7 / (20.0 * double(n))) + 5;
  double best = 1e30;
  for (int run = 0; run < runs; ++run) {
    for (int32_t i = 0; i < n; ++i) re[i] = 0.5 + 1e-3 * (i % 7), im[i] = -0.25 + 1e-3 * (i % 5);
    const double start = thread_seconds();
    transform(&plan, re.data(), im.data(), work.data());
    const double seconds = thread_seconds() - start;
    if (seconds < best) best = seconds;
  }
  return best;
}

void report(int32_t n) {
  const double step = -6.283185307179586 / n;
  std::vector<double> table(spectra::twiddle_table_doubles(n));
  spectra::Plan plan = spectra::make_plan(n, step);
  if (!table.empty()) spectra::attach_twiddle_table(&plan, table.data());
  printf("N = %d: %d passes, whole transform %.1f us", n, plan.passes,
         1e6 * best_seconds(plan, n));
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
    const double seconds = best_seconds(one, n) / 2;
    const spectra::Pass pass = plan.pass[p];
    const spectra::Depth& depth = plan.depth[pass.first];
    printf("| %d | %d | %d | %d | %d | %.1f | %.3f |\n", p, depth.d, pass.count, depth.m, depth.t,
           1e6 * seconds, 1e9 * seconds / n / pass.count);
  }
  printf("\n");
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
