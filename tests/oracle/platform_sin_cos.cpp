// The oracle's sine and cosine for libraries built on the platform's math
// library: the same functions, called one at a time.
#include <cmath>

#include "literal_procedure.h"

namespace oracle {

void reference_sin_cos(double x, double* s, double* c) {
  *c = std::cos(x);
  *s = std::sin(x);
}

}  // namespace oracle
