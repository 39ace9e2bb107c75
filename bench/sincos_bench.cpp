// Array throughput of the correctly rounded sine-cosine on each
// instruction-set path beside the platform's sincos called once per angle,
// on random angles of three ranges, on the distinct angles of a transform and
// on the angles the engine itself asks for, in its order. Counts the angles
// that took the careful stage and the exact path (this program links the
// counting copy of the routine). Run through sincos_table.py, which pins it
// to one core.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <math.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "cpu_paths.h"
#include "exact_sincos.h"
#include "mixradix.h"
#include "plan.h"

namespace {

using SinCos = void (*)(double, double*, double*);

// The math library's sincos, reached past this program's own definition.
SinCos platform_sincos() {
  static const SinCos real = reinterpret_cast<SinCos>(dlsym(RTLD_NEXT, "sincos"));
  return real;
}

// While set, every angle the engine hands to sincos is appended here.
std::vector<double>* recording = nullptr;

}  // namespace

// The engine of this (platform sine-cosine) build asks sincos for its
// factors; this definition sees those calls.
extern "C" void sincos(double x, double* s, double* c) {
  if (recording) recording->push_back(x);
  platform_sincos()(x, s, c);
}

namespace {

constexpr size_t kAngles = 1 << 16;

std::vector<double> random_angles(double range) {
  std::mt19937_64 gen(7);
  std::uniform_real_distribution<double> dist(-range, range);
  std::vector<double> x(kAngles);
  for (double& v : x) v = dist(gen);
  return x;
}

// The distinct nonzero angles of a transform of length 48000 (its depths
// inner and twiddle angles), repeated or cut to kAngles.
std::vector<double> transform_angles() {
  const int32_t n = 48000;
  const spectra::Plan plan = spectra::make_plan(n, -6.283185307179586 / n);
  std::vector<double> x;
  for (int i = 0; i < plan.depths; ++i) {
    const spectra::Depth& d = plan.depth[i];
    for (int32_t k = 1; k < d.d; ++k) {
      const double q = double(k) * d.s;
      for (int32_t j = 1; j < d.d; ++j) x.push_back(double(j * d.t) * q);
      for (int32_t r = 1; r < d.t; ++r) x.push_back(q * double(r));
    }
  }
  x.resize(kAngles, 0.5);
  return x;
}

// The angles the engine evaluates for one transform of length n, in the
// order it asks for them (empty when the engine takes the correctly rounded
// sine-cosine itself and never calls sincos).
std::vector<double> engine_angles(int32_t n) {
  std::vector<double> x, data(2 * size_t(n), 0.25), work(2 * size_t(n));
  const double step = -6.283185307179586 / n;
  recording = &x;
  MIXRADIX(&n, &step, data.data(), work.data());
  recording = nullptr;
  return x;
}

struct Input {
  const char* name;
  std::vector<double> x;
};

const std::vector<Input>& inputs() {
  static const std::vector<Input> all = {
      {"random_2pi8", random_angles(6.283185307179586 * 8)},
      {"random_2pi1024", random_angles(6.283185307179586 * 1024)},
      {"random_2e34", random_angles(0x1p34)},
      {"transform_48000", transform_angles()},
      {"engine_4096", engine_angles(4096)},
      {"engine_48000", engine_angles(48000)},
      {"engine_1009", engine_angles(1009)},
  };
  return all;
}

void platform(benchmark::State& state, const std::vector<double>* x) {
  std::vector<double> s(x->size()), c(x->size());
  for (auto _ : state) {
    const SinCos real = platform_sincos();
    for (size_t i = 0; i < x->size(); ++i) real((*x)[i], &s[i], &c[i]);
    benchmark::DoNotOptimize(s.data());
    benchmark::DoNotOptimize(c.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(x->size()));
}

void exact(benchmark::State& state, const std::vector<double>* x, spectra::Path path) {
  std::vector<double> s(x->size()), c(x->size());
  const unsigned long long before = spectra_sincos_exact_calls;
  const unsigned long long careful_before = spectra_sincos_careful_lanes;
  for (auto _ : state) {
    spectra::exact_sincos_array_on(path, x->data(), s.data(), c.data(), x->size());
    benchmark::DoNotOptimize(s.data());
    benchmark::DoNotOptimize(c.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(x->size()));
  const double angles = double(state.iterations()) * double(x->size());
  state.counters["exact_share"] = double(spectra_sincos_exact_calls - before) / angles;
  state.counters["careful_share"] = double(spectra_sincos_careful_lanes - careful_before) / angles;
}

}  // namespace

int main(int argc, char** argv) {
  const std::pair<spectra::Path, const char*> paths[] = {
      {spectra::kPathSse2, "sse2"}, {spectra::kPathAvx2, "avx2fma"},
      {spectra::kPathAvx512, "avx512"}};
  for (const Input& in : inputs()) {
    if (in.x.empty()) continue;
    benchmark::RegisterBenchmark((std::string("platform/") + in.name).c_str(), platform, &in.x);
    for (const auto& [path, name] : paths)
      if (spectra::sincos_path_supported(path))
        benchmark::RegisterBenchmark((std::string("exact_") + name + "/" + in.name).c_str(),
                                     exact, &in.x, path);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
