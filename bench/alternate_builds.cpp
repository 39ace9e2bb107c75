// Two builds of CPLXSPEC side by side: loads both shared libraries and calls
// one and then the other, round after round (the order reversed every other
// round), each on the same input, and prints the fastest call of each and
// their ratio. On a shared host whose speed drifts over minutes this is the
// comparison that holds up: both builds see the same stretch of time.
//
// Usage: alternate_builds LIB_A LIB_B ROUNDS [--aligned] N ...
//   LIB_A, LIB_B   paths of two libcplxspec.so builds (copies with
//                  different names: a library loaded twice under one name
//                  is one library)
//   ROUNDS         rounds of calls per length
//   --aligned      the arrays 64-byte aligned; by default they come from
//                  malloc, as a std::vector's do
// Times are the calling thread's CPU time per call; each call transforms a
// fresh copy of the input, copied outside the timing.
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Transform = void (*)(double*, double*, const int32_t*, const int32_t*, int32_t*);

double thread_microseconds() {
  timespec now;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return 1e6 * double(now.tv_sec) + 1e-3 * double(now.tv_nsec);
}

Transform load(const char* path) {
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    fprintf(stderr, "%s\n", dlerror());
    exit(2);
  }
  void* symbol = dlsym(library, "CPLXSPEC");
  if (symbol == nullptr) {
    fprintf(stderr, "%s: no CPLXSPEC\n", path);
    exit(2);
  }
  return reinterpret_cast<Transform>(symbol);
}

double* allocate(size_t count, bool aligned) {
  const size_t bytes = sizeof(double) * count;
  void* p = aligned ? aligned_alloc(64, (bytes + 63) / 64 * 64) : malloc(bytes);
  if (p == nullptr) exit(2);
  return static_cast<double*>(p);
}

void compare(const Transform (&transform)[2], int32_t n, int rounds, bool aligned) {
  std::mt19937_64 gen{uint64_t(n)};
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  std::vector<double> re0(n), im0(n);
  for (int32_t i = 0; i < n; ++i) re0[i] = dist(gen), im0[i] = dist(gen);
  double* re = allocate(size_t(n), aligned);
  double* im = allocate(size_t(n), aligned);
  const int32_t isign = 1;
  int32_t ierr = 0;
  // About 0.1 s of calls per build and round, at least three.
  memcpy(re, re0.data(), sizeof(double) * n);
  memcpy(im, im0.data(), sizeof(double) * n);
  const double start = thread_microseconds();
  transform[0](re, im, &n, &isign, &ierr);
  const double first = thread_microseconds() - start;
  const int calls = int(1e5 / (first > 1.0 ? first : 1.0)) + 3;
  double best[2] = {1e300, 1e300};
  for (int round = 0; round < rounds; ++round) {
    for (int turn = 0; turn < 2; ++turn) {
      const int which = round % 2 == 0 ? turn : 1 - turn;
      for (int call = 0; call < calls; ++call) {
        memcpy(re, re0.data(), sizeof(double) * n);
        memcpy(im, im0.data(), sizeof(double) * n);
        const double t0 = thread_microseconds();
        transform[which](re, im, &n, &isign, &ierr);
        const double t = thread_microseconds() - t0;
        // Now and then the thread clock reads the same twice across a call
        // (seen once at N = 1024, a best of 0.00 us); no call takes no time.
        if (t > 0.0 && t < best[which]) best[which] = t;
      }
    }
  }
  printf("N = %8d  A %10.2f us  B %10.2f us  B/A %.3f%s\n", n, best[0], best[1],
         best[1] / best[0], ierr != 0 ? "  (status not 0)" : "");
  free(re);
  free(im);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    fprintf(stderr, "usage: %s LIB_A LIB_B ROUNDS [--aligned] N ...\n", argv[0]);
    return 2;
  }
  const Transform transform[2] = {load(argv[1]), load(argv[2])};
  const int rounds = atoi(argv[3]);
  bool aligned = false;
  for (int i = 4; i < argc; ++i) {
    if (std::string(argv[i]) == "--aligned") {
      aligned = true;
      continue;
    }
    compare(transform, int32_t(atol(argv[i])), rounds, aligned);
  }
  return 0;
}
