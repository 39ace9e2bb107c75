// The two library routines behind C++ signatures that report failure by
// exception, with a message for each status.
#ifndef SPECTRUM_LIBRARY_CALLS_H
#define SPECTRUM_LIBRARY_CALLS_H

#include <stdexcept>
#include <vector>

namespace spectrum {

class TransformError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class Direction { kForward, kInverse };

// CPLXSPEC in place; re and im have the same length.
void run_complex_transform(std::vector<double>& re, std::vector<double>& im, Direction direction);

// REALSPEC in place: samples to packed spectrum (forward) or back (inverse).
void run_real_transform(std::vector<double>& x, Direction direction);

}  // namespace spectrum

#endif  // SPECTRUM_LIBRARY_CALLS_H
