/*
 * Runs the two transform routines in place on the caller's vectors and turns their status codes
 * into exceptions. Each call narrows the vector's size to 32 bits, maps the direction to a sign,
 * passes both by address, then has the returned status checked, so a normal return means the
 * routine reported success.
 */
#include "library_calls.h"

#include <cstdint>
#include <limits>
#include <string>

#include "cplxspec.h"
#include "realspec.h"

namespace spectrum {
namespace {

std::int32_t checked_length(std::size_t size) {
  // The size is compared before the cast because the routines take a 32-bit length: 2147483648
  // values would otherwise arrive as a negative number.
  if (size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw TransformError("too many values: at most 2147483647 can be transformed");
  return static_cast<std::int32_t>(size);
}

// Both routines report with the same values; the names are CPLXSPEC's.
static_assert(REALSPEC_OK == CPLXSPEC_OK && REALSPEC_BAD_LENGTH == CPLXSPEC_BAD_LENGTH &&
                  REALSPEC_BAD_DIRECTION == CPLXSPEC_BAD_DIRECTION &&
                  REALSPEC_NO_MEMORY == CPLXSPEC_NO_MEMORY,
              "one status switch serves both routines");

void check_status(std::int32_t status, const char* routine, std::int32_t n) {
  const std::string where = std::string(routine) + " (N = " + std::to_string(n) + "): ";
  switch (status) {
    case CPLXSPEC_OK:
      return;
    case CPLXSPEC_BAD_LENGTH:
      throw TransformError(where + "a transform needs at least 2 values");
    case CPLXSPEC_BAD_DIRECTION:
      throw TransformError(where + "the direction was neither forward nor inverse");
    // Widened to 64 bits before multiplying, since 32 * n leaves the 32-bit range early: n =
    // 134217728 already gives 4294967296 bytes.
    case CPLXSPEC_NO_MEMORY:
      throw TransformError(where + "not enough memory for the " +
                           std::to_string(32 * static_cast<std::uint64_t>(n)) +
                           " bytes of scratch the transform needs");
    default:
      throw TransformError(where + "unexpected status " + std::to_string(status));
  }
}

std::int32_t isign(Direction direction) { return direction == Direction::kForward ? 1 : -1; }

}  // namespace

void run_complex_transform(std::vector<double>& re, std::vector<double>& im, Direction direction) {
  // The length is read from re alone, so the caller must have sized im to match, as run_inverse
  // does by filling an absent imaginary part with zeros.
  const std::int32_t n = checked_length(re.size());
  const std::int32_t sign = isign(direction);
  std::int32_t status = -1;
  CPLXSPEC(re.data(), im.data(), &n, &sign, &status);
  check_status(status, "CPLXSPEC", n);
}

void run_real_transform(std::vector<double>& x, Direction direction) {
  const std::int32_t n = checked_length(x.size());
  const std::int32_t sign = isign(direction);
  std::int32_t status = -1;
  REALSPEC(x.data(), &n, &sign, &status);
  check_status(status, "REALSPEC", n);
}

}  // namespace spectrum
