// The C side of the Python package's benchmark (bench/python_table.py): what
// the same transforms cost when called straight from C, with nothing of the
// package in between.
//
// Lines: `count` lines of `n` complex values in split arrays, one CPLXSPEC
// call per line, in place; the input is restored between iterations outside
// the timed region. Single: one call of length n on a fresh copy of its
// input, and the copy alone, so that the call's own time is the difference.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "cplxspec.h"

namespace {

std::vector<double> signal(size_t size, double a) {
  std::vector<double> x(size);
  for (size_t i = 0; i < size; ++i) x[i] = std::sin(a * double(i) + 0.3 * double(i % 7));
  return x;
}

void BM_CplxspecLines(benchmark::State &state) {
  const int64_t count = state.range(0);
  const int32_t n = int32_t(state.range(1));
  const std::vector<double> re0 = signal(size_t(count * n), 0.37), im0 = signal(size_t(count * n), 0.11);
  std::vector<double> re = re0, im = im0;
  const int32_t isign = 1;
  for (auto _ : state) {
    for (int64_t i = 0; i < count; ++i) {
      int32_t status = -1;
      CPLXSPEC(re.data() + i * n, im.data() + i * n, &n, &isign, &status);
      benchmark::DoNotOptimize(status);
    }
    state.PauseTiming();
    std::memcpy(re.data(), re0.data(), re.size() * sizeof(double));
    std::memcpy(im.data(), im0.data(), im.size() * sizeof(double));
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CplxspecLines)->Args({4000, 256})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CplxspecSingle(benchmark::State &state) {
  const int32_t n = int32_t(state.range(0));
  const std::vector<double> re0 = signal(size_t(n), 0.37), im0 = signal(size_t(n), 0.11);
  std::vector<double> re(re0.size()), im(im0.size());
  const int32_t isign = 1;
  for (auto _ : state) {
    std::memcpy(re.data(), re0.data(), re.size() * sizeof(double));
    std::memcpy(im.data(), im0.data(), im.size() * sizeof(double));
    int32_t status = -1;
    CPLXSPEC(re.data(), im.data(), &n, &isign, &status);
    benchmark::DoNotOptimize(status);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CplxspecSingle)->Arg(1024)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_CopySingle(benchmark::State &state) {
  const size_t n = size_t(state.range(0));
  const std::vector<double> re0 = signal(n, 0.37), im0 = signal(n, 0.11);
  std::vector<double> re(n), im(n);
  for (auto _ : state) {
    std::memcpy(re.data(), re0.data(), re.size() * sizeof(double));
    std::memcpy(im.data(), im0.data(), im.size() * sizeof(double));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopySingle)->Arg(1024)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
