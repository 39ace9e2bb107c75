// Times per call of the two libraries beside the literal procedure, the
// sine-cosine floors (per depth and over the whole call) and (when built with
// it) FFTW with an FFTW_ESTIMATE plan and, for reference, an FFTW_MEASURE
// one, with the minor page faults per call. Run through bench_table.py, which pins
// it to one core, repeats it and prints one table.
//
// Each call transforms a fresh copy of the same input (the transforms are
// unscaled, so data transformed over and over would overflow); the copy is
// outside the timed region. Times are the calling thread's CPU time per call.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <time.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "angle_floor.h"
#include "cplxspec.h"
#include "literal_procedure.h"
#include "realspec.h"
#ifdef SPECTRA_BENCH_FFTW
#include <fftw3.h>
#endif

namespace {

const int32_t kLengths[] = {64,    1024,  4096,  8192,  65536, 1 << 20, 59049, 78125,
                            1000,  44100, 48000, 107520, 30030, 1009, 2018, 10007};

// --lengths=a,b,... registers those lengths instead of kLengths (for lengths
// the table does not show, e.g. when tuning a schedule); the argument is
// taken out of argv before Google Benchmark sees it.
std::vector<int32_t> lengths_from(int* argc, char** argv) {
  std::vector<int32_t> lengths(std::begin(kLengths), std::end(kLengths));
  const std::string flag = "--lengths=";
  for (int i = 1; i < *argc; ++i) {
    const std::string arg = argv[i];
    if (arg.compare(0, flag.size(), flag) != 0) continue;
    lengths.clear();
    for (size_t at = flag.size(); at < arg.size();) {
      size_t end = arg.find(',', at);
      if (end == std::string::npos) end = arg.size();
      lengths.push_back(int32_t(std::stol(arg.substr(at, end - at))));
      at = end + 1;
    }
    for (int j = i; j + 1 < *argc; ++j) argv[j] = argv[j + 1];
    --*argc;
    break;
  }
  return lengths;
}

long minor_faults() {
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

std::vector<double> random_input(size_t count) {
  std::mt19937_64 gen(count);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  std::vector<double> v(count);
  for (auto& x : v) x = dist(gen);
  return v;
}

// CPU time of this thread (user and system, page faults included), so that
// time spent descheduled on a shared machine does not count.
double thread_seconds() {
  timespec now;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

// What reading the clock twice adds to an interval (a system call, a few
// hundred nanoseconds), measured once and subtracted from every call's time.
double clock_overhead() {
  static const double overhead = [] {
    std::vector<double> samples(2001);
    for (auto& sample : samples) {
      const double start = thread_seconds();
      sample = thread_seconds() - start;
    }
    std::nth_element(samples.begin(), samples.begin() + 1000, samples.end());
    return samples[1000];
  }();
  return overhead;
}

// Times call() per iteration after restore() has refilled its input.
void timed_loop(benchmark::State& state, const std::function<void()>& restore,
                const std::function<void()>& call) {
  const double overhead = clock_overhead();
  const long faults_before = minor_faults();
  for (auto _ : state) {
    restore();
    const double start = thread_seconds();
    call();
    const double seconds = thread_seconds() - start - overhead;
    state.SetIterationTime(seconds > 0 ? seconds : 0);
  }
  state.counters["faults"] = benchmark::Counter(
      double(minor_faults() - faults_before), benchmark::Counter::kAvgIterations);
}

void bench_cplxspec(benchmark::State& state, int32_t n) {
  const auto re0 = random_input(n), im0 = random_input(n + 1);
  std::vector<double> re(n), im(n + 1);
  int32_t isign = 1, ierr = 0;
  timed_loop(state,
             [&] {
               std::memcpy(re.data(), re0.data(), n * sizeof(double));
               std::memcpy(im.data(), im0.data(), n * sizeof(double));
             },
             [&] { CPLXSPEC(re.data(), im.data(), &n, &isign, &ierr); });
  if (ierr != 0) state.SkipWithError("CPLXSPEC failed");
}

void bench_realspec(benchmark::State& state, int32_t n) {
  const auto x0 = random_input(n);
  std::vector<double> x(n);
  int32_t isign = 1, ierr = 0;
  timed_loop(state, [&] { std::memcpy(x.data(), x0.data(), n * sizeof(double)); },
             [&] { REALSPEC(x.data(), &n, &isign, &ierr); });
  if (ierr != 0) state.SkipWithError("REALSPEC failed");
}

void bench_literal(benchmark::State& state, int32_t n) {
  const auto re0 = random_input(n), im0 = random_input(n + 1);
  std::vector<double> re(n), im(n + 1);
  timed_loop(state,
             [&] {
               std::memcpy(re.data(), re0.data(), n * sizeof(double));
               std::memcpy(im.data(), im0.data(), n * sizeof(double));
             },
             [&] { oracle::literal_cplxspec(re.data(), im.data(), n, 1); });
}

void bench_floor(benchmark::State& state, int32_t n, bool global) {
  const double step = -6.283185307179586 / n;
  const AngleFloor floor = global ? global_angle_floor(n, step) : angle_floor(n, step);
  double sink = 0;
  timed_loop(state, [] {}, [&] { sink += evaluate_floor(floor); });
  benchmark::DoNotOptimize(sink);
  state.counters["angles"] = double(floor.count);
}

#ifdef SPECTRA_BENCH_FFTW
// Planning is outside the timed region (FFTW_MEASURE overwrites the arrays
// while it plans, so the input is copied in afterwards).
void bench_fftw(benchmark::State& state, int32_t n, unsigned flags) {
  fftw_complex* in = fftw_alloc_complex(n);
  fftw_complex* out = fftw_alloc_complex(n);
  fftw_plan plan = fftw_plan_dft_1d(n, in, out, FFTW_FORWARD, flags);
  const auto x0 = random_input(2 * size_t(n));
  timed_loop(state, [&] { std::memcpy(in, x0.data(), 2 * n * sizeof(double)); },
             [&] { fftw_execute(plan); });
  fftw_destroy_plan(plan);
  fftw_free(in);
  fftw_free(out);
}
#endif

void register_all(const std::vector<int32_t>& lengths) {
  for (int32_t n : lengths) {
    const std::string size = std::to_string(n);
    benchmark::RegisterBenchmark(("literal/" + size).c_str(), bench_literal, n)
        ->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("floor/" + size).c_str(), bench_floor, n, false)
        ->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("global_floor/" + size).c_str(), bench_floor, n, true)
        ->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("CPLXSPEC/" + size).c_str(), bench_cplxspec, n)
        ->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("REALSPEC/" + size).c_str(), bench_realspec, n)
        ->UseManualTime()->Unit(benchmark::kMillisecond);
#ifdef SPECTRA_BENCH_FFTW
    benchmark::RegisterBenchmark(("FFTW_ESTIMATE/" + size).c_str(), bench_fftw, n,
                                 unsigned(FFTW_ESTIMATE))
        ->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("FFTW_MEASURE/" + size).c_str(), bench_fftw, n,
                                 unsigned(FFTW_MEASURE))
        ->UseManualTime()->Unit(benchmark::kMillisecond);
#endif
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<int32_t> lengths = lengths_from(&argc, argv);
  benchmark::Initialize(&argc, argv);
  register_all(lengths);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
