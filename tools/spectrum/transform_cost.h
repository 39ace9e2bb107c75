// What a transform of length N costs: the number of sine-cosine evaluations
// the libraries make, one for each distinct nonzero angle of each depth of the
// recursion, the leading radix-2 depths sharing one set. A prime N is a direct
// sum with (N - 1)^2 of them.
#ifndef SPECTRUM_TRANSFORM_COST_H
#define SPECTRUM_TRANSFORM_COST_H

#include <cstdint>
#include <string>
#include <vector>

namespace spectrum {

std::vector<std::int64_t> prime_factors(std::int64_t n);  // ascending, with repeats

std::uint64_t sine_cosine_evaluations(std::int64_t n);

// The nearest lengths whose prime factors are all at most 7, at or above and
// at or below n (n >= 1); they cost about as little as a power of two.
std::int64_t smooth_length_at_least(std::int64_t n);
std::int64_t smooth_length_at_most(std::int64_t n);

// A warning, for lengths whose large prime factors make the transform far
// slower than one of a power-of-two length at least as long, ending with
// `fix` (what to do about it); empty otherwise.
std::string slow_length_warning(std::int64_t n, const std::string& fix);

// The fix for a whole signal of n samples: the --trim-to and --pad-to that
// reach the nearest lengths with prime factors of at most 7.
std::string trim_or_pad_fix(std::int64_t n);

}  // namespace spectrum

#endif  // SPECTRUM_TRANSFORM_COST_H
