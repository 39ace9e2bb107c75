// Counts the sine and cosine evaluations of one CPLXSPEC call per length, and
// of the engine alone (MIXRADIX, which shares factors only within a depth),
// beside the procedure's count and the two floors. The math library's
// sincos, sin and cos are interposed by this executable (the libraries call
// them through the dynamic linker) and forwarded to the real ones.
#include <dlfcn.h>
#include <stdint.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "angle_floor.h"
#include "cplxspec.h"
#include "literal_procedure.h"
#include "mixradix.h"

namespace {

long long sincos_calls = 0, sin_calls = 0, cos_calls = 0;

template <class F>
F next_definition(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" void sincos(double x, double* s, double* c) {
  static auto real = next_definition<void (*)(double, double*, double*)>("sincos");
  ++sincos_calls;
  real(x, s, c);
}

extern "C" double sin(double x) {
  static auto real = next_definition<double (*)(double)>("sin");
  ++sin_calls;
  return real(x);
}

extern "C" double cos(double x) {
  static auto real = next_definition<double (*)(double)>("cos");
  ++cos_calls;
  return real(x);
}

int main(int argc, char** argv) {
  std::vector<int32_t> lengths = {64,    1024,  4096,  65536, 1 << 20, 59049, 78125,
                                  1000,  44100, 48000, 107520, 30030, 1009, 10007};
  if (argc > 1) {
    lengths.clear();
    for (int i = 1; i < argc; ++i) lengths.push_back(int32_t(std::atol(argv[i])));
  }
  std::printf("| N | procedure | engine alone | CPLXSPEC | floor per depth | global floor |\n");
  std::printf("|---:|---:|---:|---:|---:|---:|\n");
  for (int32_t n : lengths) {
    std::vector<double> re(n, 1.0), im(n, 0.5);
    int32_t isign = 1, ierr = -1;
    sincos_calls = sin_calls = cos_calls = 0;
    CPLXSPEC(re.data(), im.data(), &n, &isign, &ierr);
    // A separate sin and cos of one angle count as one evaluation.
    const long long library =
        sincos_calls + (sin_calls > cos_calls ? sin_calls : cos_calls);
    // The engine on its own (MIXRADIX, no table) on the same data.
    std::vector<double> data(2 * size_t(n), 0.25), work(2 * size_t(n));
    const double step = -6.283185307179586 / n;
    sincos_calls = sin_calls = cos_calls = 0;
    MIXRADIX(&n, &step, data.data(), work.data());
    const long long engine =
        sincos_calls + (sin_calls > cos_calls ? sin_calls : cos_calls);
    const long long procedure = oracle::literal_evaluation_count(n);
    const long long floor = angle_floor(n, step).count;
    const long long global = global_angle_floor(n, step).count;
    std::printf("| %d | %lld | %lld | %lld | %lld | %lld |\n", n, procedure,
                engine, library, floor, global);
    if (ierr != 0) return 1;
  }
  return 0;
}
