#ifndef SPECTRA_RUNTIME_CPU_PATHS_H
#define SPECTRA_RUNTIME_CPU_PATHS_H

namespace spectra {

// The instruction-set paths the transform and the sine-cosine are each
// compiled for. Every path gives bit-identical results: they differ only in
// how many values one instruction carries. Path 0 runs on every processor
// of its architecture; only x86-64 has more than one.
#if defined(__x86_64__)
enum Path : int {
  kPathSse2 = 0,    // baseline x86-64, one complex value per operation
  kPathAvx2 = 1,    // two complex values per operation
  kPathAvx512 = 2,  // four complex values per operation
  kPathCount = 3
};
#elif defined(__aarch64__)
enum Path : int {
  kPathNeon = 0,  // Advanced SIMD, part of every aarch64 processor
  kPathCount = 1
};
#else
enum Path : int {
  kPathPortable = 0,  // plain C++ with the compiler's vectors
  kPathCount = 1
};
#endif
constexpr Path kPathBaseline = Path(0);

// Whether this CPU and operating system can run path (on x86-64, CPUID for
// the instructions, XGETBV for the OS saving the wider registers). Detected
// once and cached in a relaxed atomic; detection is idempotent.
bool cpu_supports(Path path);

// Whether this CPU has fused multiply-add (used only by the sine-cosine's
// exact products, never by the transform).
bool cpu_supports_fma();

// The widest path cpu_supports.
Path best_path();

}  // namespace spectra

#endif
