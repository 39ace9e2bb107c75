// Counts the sine and cosine evaluations of one CPLXSPEC call per length, and
// of the engine alone (MIXRADIX, which shares factors only within a depth),
// beside the procedure's count and the two floors, counted by interposing the
// math library's sine-cosine in this executable.
#include <stdint.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "angle_floor.h"
#include "cplxspec.h"
#include "literal_procedure.h"
#include "mixradix.h"
#include "sincos_interposer.h"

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
    sincos_interposer::reset();
    CPLXSPEC(re.data(), im.data(), &n, &isign, &ierr);
    const long long library = sincos_interposer::evaluations();
    // The engine on its own (MIXRADIX, no table) on the same data.
    std::vector<double> data(2 * size_t(n), 0.25), work(2 * size_t(n));
    const double step = -6.283185307179586 / n;
    sincos_interposer::reset();
    MIXRADIX(&n, &step, data.data(), work.data());
    const long long engine = sincos_interposer::evaluations();
    const long long procedure = oracle::literal_evaluation_count(n);
    const long long floor = angle_floor(n, step).count;
    const long long global = global_angle_floor(n, step).count;
    std::printf("| %d | %lld | %lld | %lld | %lld | %lld |\n", n, procedure,
                engine, library, floor, global);
    if (ierr != 0) return 1;
  }
  return 0;
}
