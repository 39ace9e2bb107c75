#ifndef SPECTRA_TESTS_FUZZ_INPUT_H
#define SPECTRA_TESTS_FUZZ_INPUT_H

#include <stddef.h>
#include <stdint.h>

#include <climits>
#include <cstring>
#include <vector>

// How a fuzz input becomes one call. Layout (little-endian):
//   bytes 0-1  length code: below 0xC000 a small N (2..256), below 0xFFF0 a
//              medium N (257..2656, both sides of the 2048 at which the
//              scratch leaves the stack), from 0xFFF0 on a bad N (< 2)
//   byte  2    direction: below 0x80 +1, below 0xF0 -1, else bytes 4-7
//   byte  3    the caller's floating-point mode during the call (low 3 bits)
//   bytes 4-7  a raw 32-bit direction (used when byte 2 says so) and the
//              value IERR holds before the call
//   bytes 8-   the data: doubles taken bit for bit, so NaN payloads, signed
//              zeros, subnormals, infinities and huge values all occur;
//              repeated cyclically to fill the arrays, zeros if none
namespace fuzz_input {

constexpr size_t kHeaderBytes = 8;

struct Call {
  int32_t n = 0;
  int32_t isign = 0;
  unsigned mxcsr = 0;
  int32_t ierr_before = 0;
  std::vector<double> values;  // as many as the call needs (at least one)
};

inline int32_t bad_length(unsigned index) {
  static const int32_t kBad[16] = {1,  0,    -1,      -2,          -3,           -7,
                                   -64, -2048, -65536, -(1 << 27),  INT32_MIN,    INT32_MIN + 1,
                                   1,  0,    -1,      -1000000000};
  return kBad[index & 15];
}

// MXCSR values a host might run with; the libraries must give the same bits
// under each and hand it back.
inline unsigned caller_mode(uint8_t code) {
  static const unsigned kModes[8] = {
      0x1F80,           // default
      0x1F80 | 0x8000,  // flush to zero
      0x1F80 | 0x0040,  // denormals are zero
      0x1F80 | 0x8040,  // both, as -ffast-math sets them
      0x1F80 | 0x2000,  // round down
      0x1F80 | 0x4000,  // round up
      0x1F80 | 0x6000,  // round toward zero
      0x0000,           // every exception unmasked
  };
  return kModes[code & 7];
}

// `arrays` is the number of double arrays of length n the call takes.
inline Call decode(const uint8_t* data, size_t size, int arrays) {
  uint8_t header[kHeaderBytes] = {0};
  if (size > 0) std::memcpy(header, data, size < kHeaderBytes ? size : kHeaderBytes);
  Call call;
  const unsigned code = unsigned(header[0]) | unsigned(header[1]) << 8;
  if (code < 0xC000)
    call.n = 2 + int32_t(code % 255);
  else if (code < 0xFFF0)
    call.n = 257 + int32_t(code % 2400);
  else
    call.n = bad_length(code - 0xFFF0);

  uint32_t raw;
  std::memcpy(&raw, header + 4, sizeof raw);
  if (header[2] < 0x80)
    call.isign = 1;
  else if (header[2] < 0xF0)
    call.isign = -1;
  else
    call.isign = int32_t(raw);
  call.mxcsr = caller_mode(header[3]);
  call.ierr_before = int32_t(raw ^ 0x5A5A5A5Au);

  const size_t count = size_t(arrays) * size_t(call.n > 1 ? call.n : 1);
  const uint8_t* payload = size > kHeaderBytes ? data + kHeaderBytes : nullptr;
  const size_t available = payload ? (size - kHeaderBytes) / sizeof(double) : 0;
  call.values.assign(count, 0.0);
  for (size_t i = 0; available > 0 && i < count; ++i)
    std::memcpy(&call.values[i], payload + (i % available) * sizeof(double), sizeof(double));
  return call;
}

}  // namespace fuzz_input

#endif
