#ifndef SPECTRA_TESTS_GUARDED_MEMORY_H
#define SPECTRA_TESTS_GUARDED_MEMORY_H

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace testing_support {

inline size_t page_size() { return size_t(sysconf(_SC_PAGESIZE)); }

// Usable pages between two pages mapped without any access, so that a read or
// write one byte before or after the usable range faults at once.
class GuardedRegion {
 public:
  explicit GuardedRegion(size_t usable_bytes)
      : page_(page_size()),
        usable_((usable_bytes + page_ - 1) / page_ * page_),
        total_(usable_ + 2 * page_) {
    void* block = mmap(nullptr, total_, PROT_NONE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (block == MAP_FAILED) std::abort();
    base_ = static_cast<unsigned char*>(block);
    protect(PROT_READ | PROT_WRITE);
  }
  ~GuardedRegion() { munmap(base_, total_); }
  GuardedRegion(const GuardedRegion&) = delete;
  GuardedRegion& operator=(const GuardedRegion&) = delete;

  // Access to every usable page: PROT_NONE, PROT_READ or both.
  void protect(int prot) {
    if (usable_ > 0 && mprotect(usable_start(), usable_, prot) != 0) std::abort();
  }

  // The first usable byte; the byte before it is inaccessible.
  unsigned char* usable_start() { return base_ + page_; }

  // Where `bytes` must start to end exactly at the back guard page.
  unsigned char* ending_at_back_guard(size_t bytes) {
    return base_ + page_ + usable_ - bytes;
  }

 private:
  size_t page_, usable_, total_;
  unsigned char* base_;
};

// n doubles placed against one guard page: with `fence_after`, the byte after
// element n-1 is inaccessible; otherwise the byte before element 0 is.
class FencedDoubles {
 public:
  FencedDoubles(size_t n, bool fence_after)
      : region_(n * sizeof(double)),
        data_(reinterpret_cast<double*>(
            fence_after ? region_.ending_at_back_guard(n * sizeof(double))
                        : region_.usable_start())),
        n_(n) {}

  double* data() { return data_; }
  void assign(const double* values) { std::memcpy(data_, values, n_ * sizeof(double)); }

 private:
  GuardedRegion region_;
  double* data_;
  size_t n_;
};

// An array of n doubles that can be neither read nor written.
class InaccessibleDoubles {
 public:
  explicit InaccessibleDoubles(size_t n) : region_(n * sizeof(double)) {
    region_.protect(PROT_NONE);
  }
  double* data() { return reinterpret_cast<double*>(region_.usable_start()); }

 private:
  GuardedRegion region_;
};

// A 32-bit integer on a page that becomes read-only once written, or a
// pointer to a page that cannot be read at all.
class ProtectedInt32 {
 public:
  static ProtectedInt32 read_only(int32_t value) { return ProtectedInt32(value, PROT_READ); }
  static ProtectedInt32 inaccessible() { return ProtectedInt32(0, PROT_NONE); }

  const int32_t* get() { return reinterpret_cast<const int32_t*>(region_->usable_start()); }

 private:
  ProtectedInt32(int32_t value, int prot) : region_(new GuardedRegion(sizeof(int32_t))) {
    std::memcpy(region_->usable_start(), &value, sizeof value);
    region_->protect(prot);
  }
  std::unique_ptr<GuardedRegion> region_;
};

}  // namespace testing_support

#endif
