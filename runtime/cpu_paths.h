#ifndef SPECTRA_RUNTIME_CPU_PATHS_H
#define SPECTRA_RUNTIME_CPU_PATHS_H

namespace spectra {

// The instruction-set paths the transform and the sine-cosine are each
// compiled for. Every path gives bit-identical results: they differ only in
// how many values one instruction carries.
enum Path : int {
  kPathSse2 = 0,    // baseline x86-64, one complex value per operation
  kPathAvx2 = 1,    // two complex values per operation
  kPathAvx512 = 2,  // four complex values per operation
  kPathCount = 3
};

// Whether this CPU and operating system can run path (CPUID for the
// instructions, XGETBV for the OS saving the wider registers). Detected once
// and cached in a relaxed atomic; detection is idempotent.
bool cpu_supports(Path path);

// Whether this CPU has fused multiply-add (used only by the sine-cosine's
// exact products, never by the transform).
bool cpu_supports_fma();

// The widest path cpu_supports.
Path best_path();

}  // namespace spectra

#endif
