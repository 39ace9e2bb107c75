#include "cpu_paths.h"

#include <cpuid.h>
#include <stdint.h>

namespace spectra {

namespace {

// Bit i set: path i can run. kDetected set: detection has been done. Zero means
// not yet detected. Every thread that races here computes the same value, so
// a relaxed store is enough.
int cached_paths = 0;
constexpr int kDetected = 1 << 30;
constexpr int kFma = 1 << 29;  // fused multiply-add, with the OS saving YMM state

uint64_t read_xcr0() {
  uint32_t eax, edx;
  __asm__ volatile("xgetbv" : "=a"(eax), "=d"(edx) : "c"(0));
  return (uint64_t(edx) << 32) | eax;
}

int detect_paths() {
  int paths = 1 << kPathSse2;  // part of x86-64
  unsigned eax, ebx, ecx, edx;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return paths | kDetected;
  const bool fma = ecx & (1u << 12);
  const bool osxsave = ecx & (1u << 27);
  const bool avx = ecx & (1u << 28);
  if (!osxsave || !avx) return paths | kDetected;
  const uint64_t xcr0 = read_xcr0();
  const bool os_saves_ymm = (xcr0 & 0x6) == 0x6;           // SSE and AVX state
  const bool os_saves_zmm = (xcr0 & 0xe6) == 0xe6;         // plus opmask, ZMM
  if (__get_cpuid_max(0, nullptr) < 7) return paths | kDetected;
  __cpuid_count(7, 0, eax, ebx, ecx, edx);
  const bool avx2 = ebx & (1u << 5);
  const bool avx512f = ebx & (1u << 16);
  const bool avx512dq = ebx & (1u << 17);
  if (avx && avx2 && os_saves_ymm) paths |= 1 << kPathAvx2;
  if (avx && fma && os_saves_ymm) paths |= kFma;
  if (avx512f && avx512dq && os_saves_zmm) paths |= 1 << kPathAvx512;
  return paths | kDetected;
}

int available_paths() {
  int paths = __atomic_load_n(&cached_paths, __ATOMIC_RELAXED);
  if (paths == 0) {
    paths = detect_paths();
    __atomic_store_n(&cached_paths, paths, __ATOMIC_RELAXED);
  }
  return paths;
}

}  // namespace

bool cpu_supports(Path path) { return available_paths() & (1 << path); }

bool cpu_supports_fma() { return available_paths() & kFma; }

Path best_path() {
  const int paths = available_paths();
  if (paths & (1 << kPathAvx512)) return kPathAvx512;
  if (paths & (1 << kPathAvx2)) return kPathAvx2;
  return kPathSse2;
}

}  // namespace spectra
