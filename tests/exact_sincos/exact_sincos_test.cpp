// The libraries' own sine-cosine against MPFR: random angles in three ranges,
// every angle of several transforms, special arguments and a public list of
// hard-to-round arguments; the exact path on its own; the error bound of each
// stage of the fast path and the quick stage's edges; and identical bits on
// every instruction-set path.
//
// SPECTRA_SINCOS_SAMPLES sets the random angles per range (default 10^6).
#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cpu_paths.h"
#include "exact_sincos.h"
#include "mpfr_reference.h"
#include "plan.h"

namespace {

using spectra::Path;

constexpr double kTwoPi = 6.283185307179586;

const char* path_name(Path path) {
  switch (path) {
    case spectra::kPathSse2: return "SSE2";
    case spectra::kPathAvx2: return "AVX2+FMA";
    case spectra::kPathAvx512: return "AVX-512";
    default: return "?";
  }
}

long samples_per_range() {
  const char* text = std::getenv("SPECTRA_SINCOS_SAMPLES");
  return text ? std::atol(text) : 1000000;
}

std::vector<double> random_angles(double range, long count, uint64_t seed) {
  std::mt19937_64 gen(seed);
  std::uniform_real_distribution<double> dist(-range, range);
  std::vector<double> x(count);
  for (double& v : x) v = dist(gen);
  return x;
}

// Every distinct nonzero angle the engine forms for a transform of length n
// with step s, depth by depth: the inner angles double(j*t) * (k*s) and the
// twiddle angles (k*s) * double(r).
std::vector<double> transform_angles(int32_t n, double s) {
  const spectra::Plan plan = spectra::make_plan(n, s);
  std::vector<double> angles;
  for (int i = 0; i < plan.depths; ++i) {
    const spectra::Depth& depth = plan.depth[i];
    for (int32_t k = 1; k < depth.d; ++k) {
      const double q = double(k) * depth.s;
      for (int32_t j = 1; j < depth.d; ++j) angles.push_back(double(j * depth.t) * q);
      for (int32_t r = 1; r < depth.t; ++r) angles.push_back(q * double(r));
    }
  }
  std::sort(angles.begin(), angles.end());
  angles.erase(std::unique(angles.begin(), angles.end()), angles.end());
  angles.erase(std::remove(angles.begin(), angles.end(), 0.0), angles.end());
  return angles;
}

bool same_bits(double a, double b) {
  if (std::isnan(a) && std::isnan(b)) return true;
  return std::memcmp(&a, &b, sizeof a) == 0;
}

std::string hex(double x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%a", x);
  return buf;
}

// Arguments of the hard-case list (both signs), those of the domain and the
// tiny ones that the shortcut answers.
std::vector<double> hard_cases() {
  std::ifstream in(SPECTRA_TEST_DATA_DIR "/sincos-hard-cases.txt");
  EXPECT_TRUE(in) << "missing " SPECTRA_TEST_DATA_DIR "/sincos-hard-cases.txt";
  std::vector<double> x;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string word;
    words >> word;
    const double v = std::strtod(word.c_str(), nullptr);
    if (std::fabs(v) <= 0x1p34) {
      x.push_back(v);
      x.push_back(-v);
    }
  }
  return x;
}

// Doubles at and next to k * step for many k across the domain: the nearest
// doubles to multiples of pi/2 and pi/256 are where the reduced argument is
// smallest and the reduction loses the most bits.
std::vector<double> near_multiples(double step_hi, double step_lo) {
  std::vector<double> x;
  for (double k = 1; k * step_hi < 0x1p34; k = std::ceil(k * 1.37)) {
    // k * (step_hi + step_lo) to about 2^-100 relative, rounded.
    const double v = k * step_hi + k * step_lo;
    for (double w : {std::nextafter(v, 0.0), v, std::nextafter(v, 1e300)}) {
      x.push_back(w);
      x.push_back(-w);
    }
  }
  return x;
}

// Fails at the first angle whose result differs from MPFR's.
void expect_matches_mpfr(const std::vector<double>& x, const std::vector<double>& s,
                         const std::vector<double>& c, const char* what) {
  for (size_t i = 0; i < x.size(); ++i) {
    const mpfr_reference::SinCos ref = mpfr_reference::sincos_rn(x[i]);
    ASSERT_TRUE(same_bits(s[i], ref.s) && same_bits(c[i], ref.c))
        << what << ": x = " << hex(x[i]) << " gives sin " << hex(s[i]) << ", cos "
        << hex(c[i]) << "; MPFR: " << hex(ref.s) << ", " << hex(ref.c);
  }
}

class ExactSincos : public testing::Test {
 protected:
  void SetUp() override {
    calls_before_ = spectra_sincos_exact_calls;
    unresolved_before_ = spectra_sincos_exact_unresolved;
  }
  // Reaching the exact path's maximum precision undecided is a failure
  // wherever it happens.
  void TearDown() override {
    EXPECT_EQ(spectra_sincos_exact_unresolved, unresolved_before_)
        << "the exact path reached its maximum precision undecided";
  }
  unsigned long long exact_calls() const {
    return spectra_sincos_exact_calls - calls_before_;
  }

  // Evaluates x with the array form and checks it against MPFR; returns the
  // share of angles that took the exact path.
  double check_array(const std::vector<double>& x, const char* what) {
    std::vector<double> s(x.size()), c(x.size());
    const unsigned long long before = spectra_sincos_exact_calls;
    spectra::exact_sincos_array(x.data(), s.data(), c.data(), x.size());
    const double share = double(spectra_sincos_exact_calls - before) / double(x.size());
    expect_matches_mpfr(x, s, c, what);
    return share;
  }

 private:
  unsigned long long calls_before_ = 0, unresolved_before_ = 0;
};

struct Range {
  const char* name;
  double bound;
  uint64_t seed;
};

const Range kRanges[] = {
    {"+-2pi*8", kTwoPi * 8, 11},
    {"+-2pi*1024", kTwoPi * 1024, 12},
    {"+-2^34", 0x1p34, 13},
};

TEST_F(ExactSincos, RandomAnglesInThreeRangesEqualMpfr) {
  const long count = samples_per_range();
  constexpr long kChunk = 1000000;  // memory stays bounded for long runs
  for (const Range& range : kRanges) {
    double exact = 0;
    for (long done = 0, chunk = 0; done < count; done += kChunk, ++chunk) {
      const long size = std::min(kChunk, count - done);
      const auto x = random_angles(range.bound, size, range.seed + 1000 * chunk);
      exact += check_array(x, range.name) * double(size);
      if (HasFatalFailure()) return;
    }
    const double share = exact / double(count);
    std::printf("[ range %-11s ] %ld angles, exact path %.2e of them\n", range.name,
                count, share);
    // The fast path decides all but a few in a million.
    EXPECT_LT(share, 1e-4) << range.name;
  }
}

TEST_F(ExactSincos, EveryAngleOfSeveralTransformsEqualsMpfr) {
  long total = 0;
  double exact = 0;
  const unsigned long long careful_before = spectra_sincos_careful_lanes;
  for (int32_t n : {1000, 1009, 4096, 48000, 59049, 65536, 1048576}) {
    for (double sign : {-1.0, 1.0}) {
      const auto x = transform_angles(n, sign * (kTwoPi / double(n)));
      const std::string what = "n=" + std::to_string(n);
      exact += check_array(x, what.c_str()) * double(x.size());
      total += long(x.size());
    }
  }
  const double careful = double(spectra_sincos_careful_lanes - careful_before) / double(total);
  std::printf("[ transforms  ] %ld angles, careful stage %.2e, exact path %.2e of them\n",
              total, careful, exact / double(total));
  EXPECT_LT(exact / double(total), 1e-4);
  // The quick stage decides nearly all of them (the careful one costs about
  // three times as much per angle).
  EXPECT_LT(careful, 0.02);
}

TEST_F(ExactSincos, SpecialArgumentsEqualMpfr) {
  std::vector<double> x = {0x1p-1074, 0x1.8p-1070, 0x1p-1022, 0x1.fffffffffffffp-1023,
                           0x1.fffffffffffffp-28, 0x1p-27, 0x1.0000000000001p-27,
                           0x1.6a09e667f3bccp-27, 0x1p-26, 0.785, 0.7853981633974483,
                           1.5707963267948966, 3.141592653589793, 6.283185307179586,
                           0x1p34, 0x1.fffffffffffffp33};
  for (int e = -1074; e <= 34; ++e) x.push_back(std::ldexp(1.0, e));
  for (int i = 1; i <= 2000; ++i) x.push_back(double(i));
  for (double v = 2001; v < 0x1p34; v = std::floor(v * 1.01)) x.push_back(v);
  for (double v : near_multiples(1.5707963267948966, 6.123233995736766e-17)) x.push_back(v);
  for (double v : near_multiples(0x1.921fb54442d18p-7, 0x1.1a62633145c07p-61)) x.push_back(v);
  const size_t positives = x.size();
  for (size_t i = 0; i < positives; ++i) x.push_back(-x[i]);
  x.push_back(0.0);
  x.push_back(-0.0);
  check_array(x, "special");

  // +-0: sin keeps the sign, cos is 1.
  for (double z : {0.0, -0.0}) {
    double s, c;
    spectra::exact_sincos(z, &s, &c);
    EXPECT_TRUE(same_bits(s, z) && c == 1.0);
  }
}

TEST_F(ExactSincos, OutsideTheDomainIsThePlatformsAnswerOrNan) {
  const double inf = std::numeric_limits<double>::infinity();
  for (double v : {0x1.0000000000001p34, 1e11, 0x1p60, 1e300, -1e300, -0x1p40}) {
    double s, c, ps, pc;
    spectra::exact_sincos(v, &s, &c);
    sincos(v, &ps, &pc);
    EXPECT_TRUE(same_bits(s, ps) && same_bits(c, pc)) << hex(v);
  }
  for (double v : {inf, -inf, std::numeric_limits<double>::quiet_NaN()}) {
    double s, c;
    spectra::exact_sincos(v, &s, &c);
    EXPECT_TRUE(std::isnan(s) && std::isnan(c)) << v;
  }
}

// Whether sin or cos of x lies within 2^-30 of an ulp from a midpoint between
// two doubles: then no fast path with an error bound can decide it, and the
// exact path must have been taken.
bool needs_exact_path(double x) {
  mpfr_t a, v, q;
  mpfr_inits2(300, a, v, q, (mpfr_ptr)0);
  mpfr_set_d(a, x, MPFR_RNDN);
  bool hard = false;
  for (int which = 0; which < 2 && !hard; ++which) {
    if (which == 0) mpfr_sin(v, a, MPFR_RNDN); else mpfr_cos(v, a, MPFR_RNDN);
    mpfr_abs(v, v, MPFR_RNDN);
    // v / ulp(v) with ulp from v's binade; fractional part near 1/2?
    const long e = mpfr_get_exp(v);  // v in [2^(e-1), 2^e)
    mpfr_mul_2si(q, v, 53 - e, MPFR_RNDN);
    mpfr_frac(q, q, MPFR_RNDN);
    mpfr_sub_d(q, q, 0.5, MPFR_RNDN);
    mpfr_abs(q, q, MPFR_RNDN);
    hard = mpfr_cmp_d(q, 0x1p-30) < 0;
  }
  mpfr_clears(a, v, q, (mpfr_ptr)0);
  return hard;
}

TEST_F(ExactSincos, HardToRoundArgumentsEqualMpfrAndTakeTheExactPath) {
  const auto x = hard_cases();
  ASSERT_GT(x.size(), 100000u);
  check_array(x, "hard case");

  long hard = 0, hard_exact = 0;
  for (double v : x) {
    if (std::fabs(v) < 0x1p-27 || !needs_exact_path(v)) continue;
    ++hard;
    const unsigned long long before = spectra_sincos_exact_calls;
    double s, c;
    spectra::exact_sincos(v, &s, &c);
    hard_exact += long(spectra_sincos_exact_calls - before);
    ASSERT_EQ(spectra_sincos_exact_calls - before, 1u) << hex(v);
  }
  std::printf("[ hard cases  ] %zu arguments, %ld within 2^-30 ulp of a midpoint, "
              "%ld of those on the exact path\n", x.size(), hard, hard_exact);
  EXPECT_GT(hard, 10000);
}

// The exact path alone, over the whole domain: the angles the fast path
// sends there are too rare to exercise it otherwise.
TEST_F(ExactSincos, ExactPathAloneEqualsMpfr) {
  std::vector<double> x;
  for (const Range& range : kRanges)
    for (double v : random_angles(range.bound, 20000, range.seed + 100))
      if (std::fabs(v) >= 0x1p-27) x.push_back(v);
  for (double v : near_multiples(1.5707963267948966, 6.123233995736766e-17)) x.push_back(v);
  x.push_back(0x1.6c6cbc45dc8dep+5);  // the smallest |cos| of the domain
  x.push_back(0x1p-27);
  x.push_back(0x1p34);
  std::vector<double> s(x.size()), c(x.size());
  for (size_t i = 0; i < x.size(); ++i) spectra_sincos_exact_path(x[i], &s[i], &c[i]);
  expect_matches_mpfr(x, s, c, "exact path");
}

// Each stage's error bound must hold, with room: the rounding test is only
// as good as the bound. The true error is measured against MPFR at 300 bits.
// The careful stage claims 2^-78 for about 2^-83 of error; the quick stage
// claims 2^-63 of the result for an analysed 2^-64.4 (0.38 of it), with its
// multiply-adds rounded twice (SSE2) or once (where they fuse).
struct Stage {
  const char* name;
  void (*parts)(double, double[6]);
  double max_argument;
  double max_ratio;
  Path needs;
};

const Stage kStages[] = {
    {"careful", spectra_sincos_fast_parts, 0x1p34, 0.125, spectra::kPathSse2},
    {"quick", spectra_sincos_quick_parts, 1.6e6, 0.38, spectra::kPathSse2},
    {"quick fused", spectra_sincos_quick_parts_fused, 1.6e6, 0.38, spectra::kPathAvx2},
};

TEST_F(ExactSincos, EachStagesErrorStaysInsideItsBound) {
  std::vector<double> x;
  for (const Range& range : kRanges)
    for (double v : random_angles(range.bound, 100000, range.seed + 200)) x.push_back(v);
  for (double v : random_angles(1.6e6, 100000, 14)) x.push_back(v);
  for (double v : transform_angles(48000, kTwoPi / 48000)) x.push_back(v);
  for (double v : transform_angles(1009, kTwoPi / 1009)) x.push_back(v);
  for (double v : near_multiples(0x1.921fb54442d18p-7, 0x1.1a62633145c07p-61)) x.push_back(v);
  mpfr_t a, t;
  mpfr_inits2(300, a, t, (mpfr_ptr)0);
  for (const Stage& stage : kStages) {
    if (!spectra::sincos_path_supported(stage.needs)) {
      std::printf("[ %-11s ] skipped: this CPU has no %s\n", stage.name, path_name(stage.needs));
      continue;
    }
    double worst = 0;
    long checked = 0;
    for (double v : x) {
      if (std::fabs(v) < 0x1p-27 || std::fabs(v) > stage.max_argument) continue;
      ++checked;
      double parts[6];
      stage.parts(v, parts);
      mpfr_set_d(a, v, MPFR_RNDN);
      for (int which = 0; which < 2; ++which) {
        if (which == 0) mpfr_sin(t, a, MPFR_RNDN); else mpfr_cos(t, a, MPFR_RNDN);
        const double* p = parts + 3 * which;
        mpfr_sub_d(t, t, p[0], MPFR_RNDN);
        mpfr_sub_d(t, t, p[1], MPFR_RNDN);
        const double error = std::fabs(mpfr_get_d(t, MPFR_RNDN));
        const double ratio = error / p[2];
        worst = std::max(worst, ratio);
        ASSERT_LE(ratio, stage.max_ratio) << stage.name << (which ? " cos " : " sin ")
                                          << hex(v) << ": error " << error << ", bound " << p[2];
      }
    }
    std::printf("[ %-11s ] %ld angles, largest error %.3g of the bound\n", stage.name, checked,
                worst);
  }
  mpfr_clears(a, t, (mpfr_ptr)0);
}

// The quick stage's reduction holds for kd < 2^27 only, and loses the most
// bits next to multiples of pi/256: doubles at and next to such multiples for
// kd across that whole range, and the arguments around the stage's bound.
TEST_F(ExactSincos, QuickStageEdgesEqualMpfr) {
  std::vector<double> x;
  const double step_hi = 0x1.921fb54442d18p-7, step_lo = 0x1.1a62633145c07p-61;
  for (double k = 1; k * step_hi <= 1.6e6; k = std::ceil(k * 1.0002) + 1) {
    const double v = k * step_hi + k * step_lo;
    for (double w : {std::nextafter(v, 0.0), v, std::nextafter(v, 1e300)}) x.push_back(w);
  }
  for (double v : {1.6e6, std::nextafter(1.6e6, 0.0), std::nextafter(1.6e6, 1e300),
                   0x1p-27, std::nextafter(0x1p-27, 0.0)})
    x.push_back(v);
  const size_t positives = x.size();
  for (size_t i = 0; i < positives; ++i) x.push_back(-x[i]);
  check_array(x, "quick stage edge");
}

// 64-bit FNV-1a over the bits of every result.
uint64_t hash_of(const std::vector<double>& s, const std::vector<double>& c) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (const auto* v : {&s, &c}) {
    for (double d : *v) {
      uint64_t bits;
      std::memcpy(&bits, &d, sizeof bits);
      for (int i = 0; i < 8; ++i) h = (h ^ ((bits >> (8 * i)) & 0xff)) * 0x100000001b3ull;
    }
  }
  return h;
}

TEST_F(ExactSincos, EveryPathGivesTheSameBits) {
  std::vector<double> x;
  for (const Range& range : kRanges)
    for (double v : random_angles(range.bound, 300001, range.seed + 300)) x.push_back(v);
  for (double v : hard_cases()) x.push_back(v);
  for (double v : transform_angles(44100, -kTwoPi / 44100)) x.push_back(v);
  for (double v : {0.0, -0.0, 0x1p-1074, 1e-300, 1e300, 1e20,
                   std::numeric_limits<double>::infinity()})
    x.push_back(v);

  std::vector<double> s0(x.size()), c0(x.size());
  spectra::exact_sincos_array_on(spectra::kPathSse2, x.data(), s0.data(), c0.data(),
                                 x.size());
  const uint64_t reference = hash_of(s0, c0);
  std::printf("[ paths       ] %zu angles, SSE2 hash %016llx\n", x.size(),
              (unsigned long long)reference);
  for (Path path : {spectra::kPathSse2, spectra::kPathAvx2, spectra::kPathAvx512}) {
    if (!spectra::sincos_path_supported(path)) {
      std::printf("[ paths       ] this CPU cannot run %s: not compared\n", path_name(path));
      continue;
    }
    std::vector<double> s(x.size()), c(x.size());
    spectra::exact_sincos_array_on(path, x.data(), s.data(), c.data(), x.size());
    const uint64_t h = hash_of(s, c);
    if (path != spectra::kPathSse2) {
      std::printf("[ paths       ] %s hash %016llx\n", path_name(path), (unsigned long long)h);
      EXPECT_EQ(h, reference) << path_name(path);
    }
    // The sines or the cosines may replace the angles (the engine passes
    // its angle arrays as the sines): the lanes the quick stage defers and
    // the huge arguments must still see their own angle.
    std::vector<double> sines_over(x), cosines(x.size());
    spectra::exact_sincos_array_on(path, sines_over.data(), sines_over.data(), cosines.data(),
                                   x.size());
    EXPECT_EQ(hash_of(sines_over, cosines), h) << path_name(path) << ": sines over the angles";
    std::vector<double> cosines_over(x), sines(x.size());
    spectra::exact_sincos_array_on(path, cosines_over.data(), sines.data(), cosines_over.data(),
                                   x.size());
    EXPECT_EQ(hash_of(sines, cosines_over), h) << path_name(path) << ": cosines over the angles";
    // Short arrays end in a partial vector: each length to 17, against the
    // scalar form, on every path.
    for (size_t n = 0; n <= 17; ++n) {
      std::vector<double> ps(n + 1, 7.0), pc(n + 1, 7.0);
      spectra::exact_sincos_array_on(path, x.data() + 1000, ps.data(), pc.data(), n);
      for (size_t i = 0; i < n; ++i) {
        double es, ec;
        spectra::exact_sincos(x[1000 + i], &es, &ec);
        ASSERT_TRUE(same_bits(ps[i], es) && same_bits(pc[i], ec)) << path_name(path) << " n=" << n;
      }
      EXPECT_EQ(ps[n], 7.0) << "written past the end, n=" << n;
      EXPECT_EQ(pc[n], 7.0) << "written past the end, n=" << n;
    }
  }
}

}  // namespace
