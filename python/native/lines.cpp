// The loops behind lines.h: one routine call per line, lines split into
// contiguous ranges, one range per thread.
#include "lines.h"

#include <cstring>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#define REPROFFT_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Both libraries use the same status values; the one for scratch that could
// not be had also reports the helper's own buffers.
static_assert(CPLXSPEC_OK == REALSPEC_OK && CPLXSPEC_NO_MEMORY == REALSPEC_NO_MEMORY,
              "the two libraries' statuses differ");
constexpr int32_t kOk = CPLXSPEC_OK;
constexpr int32_t kNoMemory = CPLXSPEC_NO_MEMORY;

std::unique_ptr<double[]> doubles(int64_t count) {
  return std::unique_ptr<double[]>(new (std::nothrow) double[count]);
}

// Runs body(first, last) over [0, count) in `threads` contiguous ranges, the
// first on the calling thread. Returns the first non-zero status in range
// order, so the outcome does not depend on which thread finished first.
template <class Body>
int32_t run_lines(int64_t count, int32_t threads, const Body &body) {
  if (count <= 0) return kOk;
  const int64_t parts = threads < 1 ? 1 : (threads > count ? count : threads);
  auto begin = [&](int64_t p) { return count / parts * p + (p < count % parts ? p : count % parts); };
  if (parts == 1) return body(0, count);

  std::vector<int32_t> status(parts, kOk);
  std::vector<bool> left_over(parts, false);
  std::vector<std::thread> started;
  started.reserve(parts - 1);
  for (int64_t p = 1; p < parts; ++p) {
    try {
      started.emplace_back([&, p] { status[p] = body(begin(p), begin(p + 1)); });
    } catch (...) {
      left_over[p] = true;  // no thread to be had: this range runs here
    }
  }
  status[0] = body(0, begin(1));
  for (int64_t p = 1; p < parts; ++p) {
    if (left_over[p]) status[p] = body(begin(p), begin(p + 1));
  }
  for (std::thread &t : started) t.join();
  for (int32_t s : status) {
    if (s != kOk) return s;
  }
  return kOk;
}

// A guard around each export: nothing thrown crosses the C boundary (only
// the bookkeeping vectors of run_lines can throw, std::bad_alloc).
template <class Work>
int32_t guarded(const Work &work) {
  try {
    return work();
  } catch (...) {
    return kNoMemory;
  }
}

}  // namespace

REPROFFT_EXPORT int32_t reprofft_complex_lines(cplxspec_routine *routine, const double *in,
                                               int64_t in_row_stride, double *out, int64_t count,
                                               int32_t n, int32_t isign, double scale,
                                               int32_t threads) {
  auto lines = [=](int64_t first, int64_t last) -> int32_t {
    std::unique_ptr<double[]> split = doubles(2 * int64_t(n));
    if (!split) return kNoMemory;
    double *re = split.get();
    double *im = re + n;
    for (int64_t i = first; i < last; ++i) {
      const double *row = in + i * in_row_stride;
      for (int32_t j = 0; j < n; ++j) {
        re[j] = row[2 * j];
        im[j] = row[2 * j + 1];
      }
      int32_t status = -1;
      routine(re, im, &n, &isign, &status);
      if (status != kOk) return status;
      double *result = out + i * 2 * int64_t(n);
      if (scale == 1.0) {
        for (int32_t j = 0; j < n; ++j) {
          result[2 * j] = re[j];
          result[2 * j + 1] = im[j];
        }
      } else {
        for (int32_t j = 0; j < n; ++j) {
          result[2 * j] = re[j] * scale;
          result[2 * j + 1] = im[j] * scale;
        }
      }
    }
    return kOk;
  };
  return guarded([&] { return run_lines(count, threads, lines); });
}

// numpy's rfft layout holds F[k] at doubles 2k, 2k+1, k = 0..n/2. The packed
// spectrum already holds a_k, b_k at 2k, 2k+1 for even n (a_{n/2} sits at 1),
// and at 2k-1, 2k for odd n, so each row is converted in place, upwards for
// even n and downwards for odd n, reading every value before it is written.
REPROFFT_EXPORT int32_t reprofft_real_forward_lines(realspec_routine *routine, const double *in,
                                                    int64_t in_row_stride, double *out,
                                                    int64_t count, int32_t n, double half,
                                                    int32_t threads) {
  const int64_t out_row = 2 * (int64_t(n) / 2 + 1);
  const int32_t pairs = (n - 1) / 2;
  auto lines = [=](int64_t first, int64_t last) -> int32_t {
    const int32_t forward = 1;
    for (int64_t i = first; i < last; ++i) {
      double *row = out + i * out_row;
      std::memcpy(row, in + i * in_row_stride, sizeof(double) * size_t(n));
      int32_t status = -1;
      routine(row, &n, &forward, &status);
      if (status != kOk) return status;
      if (n % 2 == 0) {
        const double nyquist = row[1];
        for (int32_t k = 1; k <= pairs; ++k) {
          row[2 * k] = row[2 * k] * half;
          row[2 * k + 1] = row[2 * k + 1] * -half;
        }
        row[n] = nyquist * half;
        row[n + 1] = 0.0;
      } else {
        for (int32_t k = pairs; k >= 1; --k) {
          row[2 * k + 1] = row[2 * k] * -half;
          row[2 * k] = row[2 * k - 1] * half;
        }
      }
      row[0] = row[0] * half;
      row[1] = 0.0;
    }
    return kOk;
  };
  return guarded([&] { return run_lines(count, threads, lines); });
}

REPROFFT_EXPORT int32_t reprofft_real_inverse_lines(realspec_routine *routine, const double *in,
                                                    int64_t in_row_stride, double *out,
                                                    int64_t count, int32_t n, double half,
                                                    int32_t threads) {
  const int32_t pairs = (n - 1) / 2;
  // Where a_1 goes in the packed spectrum: element 2 for even n (element 1
  // holds a_{n/2}), element 1 for odd n.
  const int32_t first_pair = n % 2 == 0 ? 2 : 1;
  auto lines = [=](int64_t first, int64_t last) -> int32_t {
    const int32_t inverse = -1;
    for (int64_t i = first; i < last; ++i) {
      const double *spectrum = in + i * in_row_stride;
      double *row = out + i * int64_t(n);
      row[0] = spectrum[0] * 2.0;
      if (n % 2 == 0) row[1] = spectrum[n] * 2.0;
      for (int32_t k = 1; k <= pairs; ++k) {
        row[first_pair + 2 * (k - 1)] = spectrum[2 * k] * 2.0;
        row[first_pair + 2 * (k - 1) + 1] = spectrum[2 * k + 1] * -2.0;
      }
      int32_t status = -1;
      routine(row, &n, &inverse, &status);
      if (status != kOk) return status;
      for (int32_t j = 0; j < n; ++j) row[j] = row[j] * half;
    }
    return kOk;
  };
  return guarded([&] { return run_lines(count, threads, lines); });
}
