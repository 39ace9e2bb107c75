// Both libraries called from several threads at once, on distinct arrays:
// every result must equal, bit for bit, the same call made alone. Each thread
// also runs under its own floating-point mode (the control register is per
// thread), so a call must neither depend on nor disturb another thread's.
// The ThreadSanitizer preset runs this too.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <atomic>
#include <thread>
#include <vector>

#include "cplxspec.h"
#include "realspec.h"
#include "test_support.h"

namespace {

struct Job {
  bool complex;
  int32_t n;
  int32_t isign;
  std::vector<double> re, im;  // input
};

void run(const Job& job, std::vector<double>& re, std::vector<double>& im, int32_t& ierr) {
  re = job.re;
  im = job.im;
  int32_t n = job.n, isign = job.isign;
  if (job.complex)
    CPLXSPEC(re.data(), im.data(), &n, &isign, &ierr);
  else
    REALSPEC(re.data(), &n, &isign, &ierr);
}

// Lengths with scratch on the stack and mapped, prime and composite.
std::vector<Job> jobs() {
  std::vector<Job> list;
  uint64_t seed = 1;
  for (int32_t n : {2, 3, 12, 97, 360, 1000, 2048, 2049, 4096, 6000, 65536}) {
    for (bool complex : {true, false}) {
      for (int32_t isign : {1, -1}) {
        Job job{complex, n, isign, testing_support::values_with_specials(n, seed++), {}};
        if (complex) job.im = testing_support::random_values(n, seed++);
        list.push_back(std::move(job));
      }
    }
  }
  return list;
}

TEST(Concurrency, ThreadsMatchSingleThreadedCallsBitForBit) {
  const std::vector<Job> list = jobs();
  std::vector<std::vector<double>> want_re(list.size()), want_im(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    int32_t ierr = -1;
    run(list[i], want_re[i], want_im[i], ierr);
    ASSERT_EQ(ierr, 0);
  }

  const unsigned modes[] = {
      _MM_MASK_MASK,
      _MM_MASK_MASK | _MM_FLUSH_ZERO_ON | 0x40 /* denormals are zero */,
      _MM_MASK_MASK | _MM_ROUND_UP,
      _MM_MASK_MASK | _MM_ROUND_TOWARD_ZERO,
  };
  constexpr int kThreads = 4;
  constexpr int kRounds = 3;
  std::atomic<int> waiting{kThreads};
  std::vector<int> mismatches(kThreads, 0), calls(kThreads, 0), mode_changed(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      std::vector<double> re, im;
      _mm_setcsr(modes[t]);
      // Start together, so that the calls overlap.
      waiting.fetch_sub(1);
      while (waiting.load() > 0) std::this_thread::yield();
      for (int round = 0; round < kRounds; ++round) {
        // Each thread walks the list from a different place.
        for (size_t k = 0; k < list.size(); ++k) {
          const size_t i = (k + size_t(t) * list.size() / kThreads) % list.size();
          int32_t ierr = -1;
          run(list[i], re, im, ierr);
          ++calls[t];
          if ((_mm_getcsr() & ~_MM_EXCEPT_MASK) != modes[t]) ++mode_changed[t];
          if (ierr != 0 || testing_support::first_difference(re, want_re[i]) != -1 ||
              testing_support::first_difference(im, want_im[i]) != -1)
            ++mismatches[t];
        }
      }
      _mm_setcsr(_MM_MASK_MASK);
    });
  }
  for (auto& thread : threads) thread.join();

  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(calls[t], kRounds * int(list.size()));
    EXPECT_EQ(mismatches[t], 0) << "thread " << t;
    EXPECT_EQ(mode_changed[t], 0) << "thread " << t;
  }
}

}  // namespace
