// What a call takes from the process: stack on small thread stacks, heap
// (never), mappings (only above the stack-scratch limit, all returned), and
// what happens when the scratch cannot be had. The allocator and mapping
// functions are replaced for the whole process by allocation_counter.c, so
// these tests run only in uninstrumented builds.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "cplxspec.h"
#include "guarded_memory.h"
#include "realspec.h"
#include "small_stack_thread.h"
#include "test_support.h"

namespace {

using testing_support::AllocationCounts;
using testing_support::count_allocations;

// The documented scratch: 32*N bytes, on the stack up to 64 KiB.
constexpr size_t kStackScratchLimit = 64 * 1024;
bool scratch_fits_stack(int32_t n) { return 32 * size_t(n) <= kStackScratchLimit; }

enum class Library { Cplxspec, Realspec };

std::string name_of(Library library) {
  return library == Library::Cplxspec ? "CPLXSPEC" : "REALSPEC";
}

// One call of either library on arrays of n values; returns IERR.
class Caller {
 public:
  Caller(Library library, int32_t n)
      : library_(library), n_(n),
        re_(testing_support::random_values(n, uint64_t(n))),
        im_(library == Library::Cplxspec ? testing_support::random_values(n, n + 1ull)
                                         : std::vector<double>()) {}

  int32_t call(int32_t isign) {
    int32_t ierr = -1;
    if (library_ == Library::Cplxspec)
      CPLXSPEC(re_.data(), im_.data(), &n_, &isign, &ierr);
    else
      REALSPEC(re_.data(), &n_, &isign, &ierr);
    return ierr;
  }

  const std::vector<double>& re() const { return re_; }
  const std::vector<double>& im() const { return im_; }
  std::vector<double>& re() { return re_; }
  std::vector<double>& im() { return im_; }

 private:
  Library library_;
  int32_t n_;
  std::vector<double> re_, im_;
};

int32_t direction_for(int32_t n) { return n % 2 ? -1 : 1; }

// ---------------------------------------------------------------------------
// Heap and mappings

// The counters see calls made inside another shared object (here the C
// library's own strdup), so "none" below means none.
TEST(HeapAndMappings, CountersSeeCallsFromSharedObjects) {
  std::string text = "counted";
  text += std::to_string(getpid());
  const AllocationCounts counts = count_allocations([&] {
    char* copy = strdup(text.c_str());
    std::free(copy);
    void* page = mmap(nullptr, 8192, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    munmap(page, 8192);
  });
  EXPECT_EQ(counts.heap_acquisitions, 1) << counts;
  EXPECT_EQ(counts.heap_releases, 1) << counts;
  EXPECT_GT(counts.heap_bytes_acquired, text.size());
  EXPECT_EQ(counts.maps, 1) << counts;
  EXPECT_EQ(counts.bytes_mapped, 8192u) << counts;
  EXPECT_TRUE(testing_support::mappings_balanced(counts)) << counts;
}

TEST(HeapAndMappings, BalancedAboveTheLimit) {
  for (Library library : {Library::Cplxspec, Library::Realspec}) {
    for (int32_t n : {2049, 2050, 3000, 4096, 65536, 1 << 20}) {
      for (int32_t isign : {1, -1}) {
        Caller caller(library, n);
        int32_t ierr = -1;
        const AllocationCounts counts =
            count_allocations([&] { ierr = caller.call(isign); });
        ASSERT_EQ(ierr, 0);
        EXPECT_TRUE(testing_support::no_heap(counts)) << name_of(library) << " n=" << n;
        // At least one mapping, which also shows that the library's calls
        // really reach the counting functions.
        EXPECT_GE(counts.maps, 1) << name_of(library) << " n=" << n;
        EXPECT_TRUE(testing_support::mappings_balanced(counts))
            << name_of(library) << " n=" << n << ": " << counts;
        if (isign == 1 && library == Library::Cplxspec)
          std::printf("n=%d: %s\n", n, ::testing::PrintToString(counts).c_str());
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Stack: every length on a 128 KiB thread stack (musl's default)

constexpr size_t kSmallStack = 128 * 1024;
// The deepest the thread may go: the 64 KiB of scratch, the engine's
// recursion and the entry's frames must leave a quarter of the stack free.
constexpr size_t kStackBudget = 96 * 1024;

struct LengthRange {
  Library library;
  int32_t first, last;
};

std::string range_name(const ::testing::TestParamInfo<LengthRange>& info) {
  return name_of(info.param.library) + "_" + std::to_string(info.param.first) + "_to_" +
         std::to_string(info.param.last);
}

class SmallThreadStack : public ::testing::TestWithParam<LengthRange> {};

// Every length on the small stack, counting each call's allocations too: none
// while the scratch fits the stack, balanced mappings and no heap above. The
// results are gathered on the thread and reported here, so that the thread
// does nothing but call.
TEST_P(SmallThreadStack, EveryLengthWithinBudgetAndWithoutHeap) {
  const LengthRange range = GetParam();
  std::vector<int32_t> failed, misallocated;
  failed.reserve(size_t(range.last - range.first + 1));
  misallocated.reserve(failed.capacity());
  int32_t mapped = 0;
  const size_t used = testing_support::run_on_small_stack(kSmallStack, [&] {
    for (int32_t n = range.first; n <= range.last; ++n) {
      Caller caller(range.library, n);
      int32_t ierr = -1;
      const AllocationCounts counts =
          count_allocations([&] { ierr = caller.call(direction_for(n)); });
      if (ierr != 0) failed.push_back(n);
      const bool as_promised =
          scratch_fits_stack(n)
              ? testing_support::no_allocation(counts)
              : testing_support::no_heap(counts) && counts.maps >= 1 &&
                    testing_support::mappings_balanced(counts);
      if (!as_promised) misallocated.push_back(n);
      if (counts.maps > 0) ++mapped;
    }
  });
  EXPECT_TRUE(failed.empty()) << failed.size() << " calls failed, first n=" << failed[0];
  EXPECT_TRUE(misallocated.empty())
      << misallocated.size() << " calls allocated against the promise, first n="
      << misallocated[0];
  // The same thread without the library calls: its start-up, descriptor and
  // TLS, and the test's own frames.
  const size_t baseline = testing_support::run_on_small_stack(kSmallStack, [&] {
    Caller caller(range.library, range.last);
    count_allocations([] {});
  });
  std::printf("peak stack use %zu of %zu bytes, %zu of them the library's; %d calls mapped\n",
              used, kSmallStack, used - baseline, int(mapped));
  EXPECT_LE(used, kStackBudget);
}

// Shards of about equal cost (the cost of a length grows with its prime
// factors), so that they run in parallel.
INSTANTIATE_TEST_SUITE_P(
    Lengths2To4096, SmallThreadStack,
    ::testing::Values(LengthRange{Library::Cplxspec, 2, 2531},
                      LengthRange{Library::Cplxspec, 2532, 3221},
                      LengthRange{Library::Cplxspec, 3222, 3701},
                      LengthRange{Library::Cplxspec, 3702, 4096},
                      LengthRange{Library::Realspec, 2, 2531},
                      LengthRange{Library::Realspec, 2532, 3221},
                      LengthRange{Library::Realspec, 3222, 3701},
                      LengthRange{Library::Realspec, 3702, 4096}),
    range_name);

TEST(SmallThreadStackLarge, Length65536BothDirections) {
  for (Library library : {Library::Cplxspec, Library::Realspec}) {
    int32_t status[2] = {-1, -1};
    AllocationCounts counts{};
    const size_t used = testing_support::run_on_small_stack(kSmallStack, [&] {
      Caller caller(library, 65536);
      counts = count_allocations([&] {
        status[0] = caller.call(1);
        status[1] = caller.call(-1);
      });
    });
    EXPECT_EQ(status[0], 0) << name_of(library);
    EXPECT_EQ(status[1], 0) << name_of(library);
    EXPECT_TRUE(testing_support::no_heap(counts)) << counts;
    EXPECT_TRUE(testing_support::mappings_balanced(counts)) << counts;
    EXPECT_LE(used, kStackBudget) << name_of(library);
  }
}

// ---------------------------------------------------------------------------
// Main thread, 2^24 values: 512 MiB of mapped scratch

TEST(MainThread, Length2To24) {
  constexpr int32_t n = 1 << 24;
  for (Library library : {Library::Cplxspec, Library::Realspec}) {
    Caller caller(library, n);
    // An impulse: its transform is exactly 1 everywhere (REALSPEC: a_k = 2,
    // b_k = 0), since every factor that meets a nonzero value has angle zero.
    std::fill(caller.re().begin(), caller.re().end(), 0.0);
    std::fill(caller.im().begin(), caller.im().end(), 0.0);
    caller.re()[0] = 1.0;
    int32_t ierr = -1;
    const AllocationCounts counts = count_allocations([&] { ierr = caller.call(1); });
    ASSERT_EQ(ierr, 0) << name_of(library);
    EXPECT_TRUE(testing_support::no_heap(counts)) << counts;
    EXPECT_TRUE(testing_support::mappings_balanced(counts)) << counts;
    const double expected_re = library == Library::Cplxspec ? 1.0 : 2.0;
    for (int32_t k = 0; k < n; ++k) {
      const bool cosine = library == Library::Cplxspec || k < 2 || k % 2 == 0;
      const double want = cosine ? expected_re : 0.0;
      ASSERT_EQ(caller.re()[k], want) << name_of(library) << " element " << k;
      if (library == Library::Cplxspec) {
        ASSERT_EQ(caller.im()[k], 0.0) << "element " << k;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Scratch exhaustion: status 3 in a child process whose address space is
// capped below what N = 2^27 needs (4 GiB of scratch).

size_t address_space_in_use() {
  unsigned long pages = 0;
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr || std::fscanf(statm, "%lu", &pages) != 1) std::abort();
  std::fclose(statm);
  return pages * testing_support::page_size();
}

// Child: 0 when every expectation held, else a bit per failed one.
int exhaust_scratch_in_child() {
  constexpr int32_t huge = 1 << 27;
  // The caller's arrays: 1 GiB each, reserved but inaccessible, so that any
  // read or write of them faults.
  testing_support::InaccessibleDoubles xr(huge), xi(huge), x(huge);
  std::vector<double> small_re(4096, 1.0), small_im(4096, 0.0);

  struct rlimit limit;
  limit.rlim_cur = limit.rlim_max = address_space_in_use() + (64u << 20);
  if (setrlimit(RLIMIT_AS, &limit) != 0) return 64;

  int failures = 0;
  const int32_t n = huge, isign = 1;
  int32_t ierr = -1;
  CPLXSPEC(xr.data(), xi.data(), &n, &isign, &ierr);
  if (ierr != 3) failures |= 1;
  ierr = -1;
  REALSPEC(x.data(), &n, &isign, &ierr);
  if (ierr != 3) failures |= 2;
  // A call that needs a mapping of modest size still succeeds: the limit
  // refuses the size, not every mapping.
  const int32_t small = 4096;
  ierr = -1;
  CPLXSPEC(small_re.data(), small_im.data(), &small, &isign, &ierr);
  if (ierr != 0) failures |= 4;
  return failures;
}

TEST(ScratchExhaustion, StatusThreeUnderAnAddressSpaceLimit) {
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) _exit(exhaust_scratch_in_child());
  int wait_status = 0;
  ASSERT_EQ(waitpid(child, &wait_status, 0), child);
  ASSERT_TRUE(WIFEXITED(wait_status))
      << "child ended by signal " << (WIFSIGNALED(wait_status) ? WTERMSIG(wait_status) : 0);
  const int failures = WEXITSTATUS(wait_status);
  EXPECT_NE(failures, 64) << "setrlimit failed";
  EXPECT_EQ(failures & 1, 0) << "CPLXSPEC with N = 2^27 did not report status 3";
  EXPECT_EQ(failures & 2, 0) << "REALSPEC with N = 2^27 did not report status 3";
  EXPECT_EQ(failures & 4, 0) << "a mapped scratch of 128 KiB failed under the limit";
}

}  // namespace
