// The packed real spectrum of N doubles as rows k = 0..N/2 of a cosine
// coefficient a_k and a sine coefficient b_k, and back.
//
// Packed element map (M = (N-1)/2 rounded down):
//   odd N:  a_0, a_1, b_1, a_2, b_2, ..., a_M, b_M
//   even N: a_0, a_{N/2}, a_1, b_1, ..., a_M, b_M
// b_0 and, for even N, b_{N/2} are not stored; rows show them as 0.
#ifndef SPECTRUM_REAL_SPECTRUM_ROWS_H
#define SPECTRUM_REAL_SPECTRUM_ROWS_H

#include <cstddef>
#include <vector>

namespace spectrum {

struct RealSpectrumRows {
  std::vector<double> a;  // a_0 .. a_{N/2}
  std::vector<double> b;  // b_0 .. b_{N/2}
};

RealSpectrumRows unpack_rows(const std::vector<double>& packed);

// Rows for a signal of n samples (n/2 + 1 rows) into the packed array. The
// b values that are not stored are not read.
std::vector<double> pack_rows(const RealSpectrumRows& rows, std::size_t n);

}  // namespace spectrum

#endif  // SPECTRUM_REAL_SPECTRUM_ROWS_H
