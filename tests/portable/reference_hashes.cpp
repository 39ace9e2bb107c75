// The exact build's results as hashes, one line per (library, direction,
// length, input set), compared with the committed file that x86-64 wrote.
// Any machine that runs this and matches gives the same bits as every other.
//
//   reference_hashes FILE     compare with FILE; exit 1 on any difference
//   reference_hashes --print  write the lines (to make FILE)
//
// Nothing here may differ between machines except the libraries' results:
// the inputs are made from integers by exact operations (no math-library
// call, no long double, no std::random distribution), each double is hashed
// by its bit pattern, least significant byte first, whatever the machine's
// byte order, and a NaN counts as one value (its sign and payload follow the
// hardware, see the README).
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "cplxspec.h"
#include "realspec.h"

namespace {

uint64_t bits_of(double x) {
  uint64_t bits;
  memcpy(&bits, &x, sizeof bits);
  return bits;
}

double from_bits(uint64_t bits) {
  double x;
  memcpy(&x, &bits, sizeof x);
  return x;
}

// FNV-1a over the bytes of each double, low byte first.
class Hash {
 public:
  void add(double x) {
    uint64_t bits = x != x ? 0x7ff8000000000000ull : bits_of(x);
    for (int byte = 0; byte < 8; ++byte, bits >>= 8) {
      state_ ^= bits & 0xff;
      state_ *= 0x100000001b3ull;
    }
  }
  void add(const std::vector<double>& v) {
    for (double x : v) add(x);
  }
  uint64_t value() const { return state_; }

 private:
  uint64_t state_ = 0xcbf29ce484222325ull;
};

// splitmix64: the same integers everywhere.
struct Integers {
  uint64_t state;
  uint64_t next() {
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
};

// Values in [-1, 1): a 53-bit integer scaled by a power of two, minus 1, all
// exact.
std::vector<double> plain_values(size_t count, uint64_t seed) {
  Integers gen{seed};
  std::vector<double> v(count);
  for (double& x : v) x = double(int64_t(gen.next() >> 11)) * 0x1p-52 - 1.0;
  return v;
}

// The same with every third value or so replaced by a special one, written
// as bit patterns: infinities, signed zeros, subnormals, values near the
// overflow threshold, a NaN.
std::vector<double> special_values(size_t count, uint64_t seed) {
  static const uint64_t kSpecials[] = {
      0x7ff0000000000000ull,  // +inf
      0xfff0000000000000ull,  // -inf
      0x0000000000000000ull,  // +0
      0x8000000000000000ull,  // -0
      0x0000000000000001ull,  // smallest subnormal
      0x800000000000fa00ull,  // a negative subnormal
      0x0010000000000000ull,  // smallest normal
      0x7e37e43c8800759cull,  // 1e300
      0xffefffffffffffffull,  // -largest
      0x7ff8000000000000ull,  // quiet NaN
  };
  std::vector<double> v = plain_values(count, seed);
  Integers gen{~seed};
  for (double& x : v) {
    const uint64_t pick = gen.next();
    if (pick % 3 == 0) x = from_bits(kSpecials[(pick >> 8) % (sizeof kSpecials / 8)]);
  }
  return v;
}

struct Case {
  const char* inputs;
  std::vector<double> (*make)(size_t, uint64_t);
};

const Case kInputSets[] = {{"plain", plain_values}, {"specials", special_values}};

// Every length to 300, then larger ones of every shape: powers of 2, 3, 5
// and 7, products of many distinct primes, a large prime and twice a large
// prime, squares of a prime, and audio lengths.
std::vector<int32_t> lengths() {
  std::vector<int32_t> n;
  for (int32_t i = 2; i <= 300; ++i) n.push_back(i);
  for (int32_t i : {1024, 4096, 16384, 6561, 3125, 2401, 15015, 401, 802,
                    10201, 44100, 48000})
    n.push_back(i);
  return n;
}

// Special values only where the plain ones already cover the shape; above
// 64 they add time, not cases.
bool wanted(const Case& c, int32_t n) {
  return c.make == plain_values || n <= 64 || n == 1024 || n == 15015;
}

std::string line(const char* library, const char* direction, int32_t n,
                 const char* inputs, uint64_t hash) {
  char text[128];
  snprintf(text, sizeof text, "%s %s %d %s %016llx", library, direction, int(n),
           inputs, (unsigned long long)hash);
  return text;
}

// One line per transform, in a fixed order.
std::vector<std::string> compute() {
  std::vector<std::string> lines;
  for (int32_t n : lengths()) {
    for (const Case& c : kInputSets) {
      if (!wanted(c, n)) continue;
      for (int32_t isign : {1, -1}) {
        const char* direction = isign == 1 ? "forward" : "inverse";
        const uint64_t seed = uint64_t(n) * 4 + (isign == 1 ? 0 : 2);
        int32_t status = -1;

        std::vector<double> xr = c.make(n, seed), xi = c.make(n, seed + 1);
        CPLXSPEC(xr.data(), xi.data(), &n, &isign, &status);
        Hash complex_hash;
        complex_hash.add(xr);
        complex_hash.add(xi);
        lines.push_back(line("cplxspec", direction, n, c.inputs,
                             status == 0 ? complex_hash.value() : 0));

        std::vector<double> x = c.make(n, ~seed);
        REALSPEC(x.data(), &n, &isign, &status);
        Hash real_hash;
        real_hash.add(x);
        lines.push_back(line("realspec", direction, n, c.inputs,
                             status == 0 ? real_hash.value() : 0));
      }
    }
  }
  return lines;
}

std::vector<std::string> read_lines(const char* path, bool* ok) {
  std::vector<std::string> lines;
  FILE* f = fopen(path, "r");
  *ok = f != nullptr;
  if (!f) return lines;
  char text[256];
  while (fgets(text, sizeof text, f)) {
    std::string s(text);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    if (!s.empty() && s[0] != '#') lines.push_back(s);
  }
  fclose(f);
  return lines;
}

// One hash of all lines, to quote when comparing machines.
uint64_t digest(const std::vector<std::string>& lines) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (const std::string& s : lines)
    for (unsigned char ch : s + "\n") h = (h ^ ch) * 0x100000001b3ull;
  return h;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s FILE | --print\n", argv[0]);
    return 2;
  }
  const std::vector<std::string> got = compute();
  if (strcmp(argv[1], "--print") == 0) {
    printf("# The exact build's results, one hash per transform, written by\n"
           "# tests/portable/reference_hashes.cpp; every machine must match them. These\n"
           "# bits change only with a new major version.\n");
    for (const std::string& s : got) printf("%s\n", s.c_str());
    return 0;
  }
  bool ok = false;
  const std::vector<std::string> expected = read_lines(argv[1], &ok);
  if (!ok) {
    fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  int differences = 0;
  for (size_t i = 0; i < got.size() || i < expected.size(); ++i) {
    const std::string g = i < got.size() ? got[i] : "(none)";
    const std::string e = i < expected.size() ? expected[i] : "(none)";
    if (g == e) continue;
    if (++differences <= 10) printf("expected %s\n     got %s\n", e.c_str(), g.c_str());
  }
  printf("%zu transforms, %d differ from %s; digest %016llx\n", got.size(),
         differences, argv[1], (unsigned long long)digest(got));
  return differences == 0 ? 0 : 1;
}
