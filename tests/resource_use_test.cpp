// What a call takes from the process: stack on small thread stacks, heap
// (never), mappings (only above the stack-scratch limit, all returned), and
// what happens when the scratch cannot be had. The allocator and mapping
// functions are replaced for the whole process by allocation_counter.c, so
// these tests run only in uninstrumented builds.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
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

enum class Library { Cplxspec, Realspec };

// The documented scratch: an array of 16*N bytes, for REALSPEC a second of
// 8*N, and a table when N is a multiple of 4, 3, 5, 7, 11 or 13: 4*N bytes
// (N/2 doubles, rounded down) for an even N; for an odd N, with p its
// smallest prime factor and t = N/p, 16 bytes for each of the (t+1)/2 even r
// of the (p+1)/4 odd rows below p/2 (from p = 5 on, row 1's even r below 2t:
// t of them), as many again with t/3 where N is a multiple of 9, at most the
// N/2 doubles. At most 64 KiB of
// it is on the stack: all of it while it fits (with the least table where
// only that fits), else the arrays while they fit (the table is then left
// out), else the first array while it fits, with the rest mapped; beyond
// that all of it is mapped.
constexpr size_t kStackScratchLimit = 64 * 1024;
struct Scratch {
  size_t first, second, table;
  size_t arrays() const { return first + second; }
};
// The least table, the one for the odd N with row 1 below t only, takes the
// full one's place where that saves mapped memory or keeps the table on the
// stack.
size_t table_bytes(int32_t n, bool least = false) {
  int32_t p = 0;
  for (int32_t d : {13, 11, 7, 5, 3})
    if (n % d == 0) p = d;
  const size_t most = 8 * (size_t(n) / 2);
  if (n % 4 == 0 || (n % 2 == 0 && p != 0)) return most;
  if (n % 2 == 0 || p == 0) return 0;
  const size_t t = size_t(n / p), rows = size_t((p + 1) / 4);
  size_t bytes = 16 * rows * ((t + 1) / 2);
  if (p >= 5 && !least) bytes += 16 * (t - (t + 1) / 2);  // row 1 up to 2t
  if (n % 9 == 0) bytes += 16 * ((t / 3 + 1) / 2);
  return bytes < most ? bytes : most;
}
Scratch scratch_of(Library library, int32_t n) {
  return {16 * size_t(n), library == Library::Realspec ? 8 * size_t(n) : 0, table_bytes(n)};
}
// What a mapping of `bytes` obtains: 4 KiB pages below 64 KiB, 2 MiB ones
// from there on.
size_t obtained(size_t bytes) {
  const size_t page = bytes < 64 * 1024 ? 4096 : size_t(2) << 20;
  return (bytes + page - 1) / page * page;
}
bool scratch_fits_stack(Library library, int32_t n) {
  return scratch_of(library, n).arrays() <= kStackScratchLimit;
}
size_t scratch_on_stack(Library library, int32_t n) {
  const Scratch s = scratch_of(library, n);
  if (s.arrays() + s.table <= kStackScratchLimit) return s.arrays() + s.table;
  if (s.arrays() + table_bytes(n, true) <= kStackScratchLimit)
    return s.arrays() + table_bytes(n, true);
  if (s.arrays() <= kStackScratchLimit) return s.arrays();
  return s.first <= kStackScratchLimit ? s.first : 0;
}
size_t scratch_mapped(Library library, int32_t n) {
  const Scratch s = scratch_of(library, n);
  if (scratch_fits_stack(library, n)) return 0;
  const size_t arrays = s.arrays() - scratch_on_stack(library, n);
  const size_t least = arrays + table_bytes(n, true);
  return obtained(least) < obtained(arrays + s.table) ? least : arrays + s.table;
}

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

// Above the limit each call maps what of its scratch is not on the stack,
// once: exactly that while it is below 64 KiB (4 KiB pages), rounded up to
// 2 MiB pages beyond, plus one 2 MiB page of slack that is never touched:
// what is resident when the mapping goes is at most the scratch in whole
// pages of the size it asked for. With the full table CPLXSPEC at 115625 and
// REALSPEC at 5^7 would take a second 2 MiB page; the least table keeps
// each within one.
TEST(HeapAndMappings, BalancedAboveTheLimit) {
  constexpr size_t kHugePage = size_t(2) << 20;
  for (Library library : {Library::Cplxspec, Library::Realspec}) {
    const std::vector<int32_t> lengths =
        library == Library::Cplxspec
            ? std::vector<int32_t>{4097, 4098, 4100, 6000, 65536, 115625, 1 << 20}
            : std::vector<int32_t>{2731, 2732, 3000, 4096, 65536, 78125, 1 << 20};
    for (int32_t n : lengths) {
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
        const size_t mapped = scratch_mapped(library, n);
        if (mapped < 64 * 1024) {
          EXPECT_EQ(counts.bytes_mapped, mapped) << name_of(library) << " n=" << n;
          const size_t page = testing_support::page_size();
          EXPECT_LE(counts.bytes_resident_at_unmap, (mapped + page - 1) / page * page)
              << name_of(library) << " n=" << n;
        } else {
          const size_t pages = (mapped + kHugePage - 1) / kHugePage;
          EXPECT_EQ(counts.bytes_mapped, (pages + 1) * kHugePage)
              << name_of(library) << " n=" << n;
          EXPECT_LE(counts.bytes_resident_at_unmap, pages * kHugePage)
              << name_of(library) << " n=" << n;
        }
        EXPECT_GT(counts.bytes_resident_at_unmap, 0u) << name_of(library) << " n=" << n;
        if (isign == 1 && library == Library::Cplxspec)
          std::printf("n=%d: %s\n", n, ::testing::PrintToString(counts).c_str());
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Stack: the documented need of each call, measured on a 128 KiB thread stack
// (musl's default), with each call's allocations

constexpr size_t kSmallStack = 128 * 1024;
// The headers' figure for the stack one call takes besides its scratch: the
// frames of the entry, the engine's recursion and the sine-cosine it calls.
constexpr size_t kFrameBytes = 20 * 1024;

size_t documented_stack_need(Library library, int32_t n) {
  return scratch_on_stack(library, n) + kFrameBytes;
}

struct StackedCall {
  int32_t ierr = -1;
  AllocationCounts counts{};
  size_t stack_bytes = 0;  // beyond what the same thread takes without the call
};

// One call, on a fresh small-stack thread that does nothing else, compared
// with the same thread making no call.
StackedCall call_on_small_stack(Library library, int32_t n, int32_t isign) {
  Caller caller(library, n);
  StackedCall result;
  bool make_the_call = false;
  const std::function<void()> body = [&] {
    result.counts = count_allocations([&] {
      if (make_the_call) result.ierr = caller.call(isign);
    });
  };
  const size_t without = testing_support::run_on_small_stack(kSmallStack, body);
  make_the_call = true;
  const size_t with = testing_support::run_on_small_stack(kSmallStack, body);
  result.stack_bytes = with > without ? with - without : 0;
  return result;
}

enum class Directions { Both, Alternating };

// Checks each length's calls (both directions, or one, alternating with n):
// success, stack within the documented need, no allocation while the scratch
// fits the stack and balanced mappings without heap above. Reports the
// largest frame use seen.
void expect_documented_resources(Library library, const std::vector<int32_t>& lengths,
                                 Directions directions) {
  size_t most_frames = 0;
  int32_t most_frames_at = 0;
  for (int32_t n : lengths) {
   for (int32_t isign : {1, -1}) {
    if (directions == Directions::Alternating && isign != direction_for(n)) continue;
    const StackedCall call = call_on_small_stack(library, n, isign);
    const std::string what =
        name_of(library) + " n=" + std::to_string(n) + " isign=" + std::to_string(isign);
    EXPECT_EQ(call.ierr, 0) << what;
    EXPECT_LE(call.stack_bytes, documented_stack_need(library, n)) << what;
    if (scratch_fits_stack(library, n))
      EXPECT_TRUE(testing_support::no_allocation(call.counts)) << what << ": " << call.counts;
    else
      EXPECT_TRUE(testing_support::no_heap(call.counts) && call.counts.maps >= 1 &&
                  testing_support::mappings_balanced(call.counts))
          << what << ": " << call.counts;
    const size_t scratch = scratch_on_stack(library, n);
    const size_t frames = call.stack_bytes > scratch ? call.stack_bytes - scratch : 0;
    if (frames > most_frames) most_frames = frames, most_frames_at = n;
   }
  }
  std::printf("%s: at most %zu bytes of stack frames besides the scratch (n=%d)\n",
              name_of(library).c_str(), most_frames, int(most_frames_at));
}

// Every length up to a few hundred, then each shape the engine treats
// differently: powers of 2, 3, 5 and 7, large radices 11 and 13, large primes
// (near 2048 and near 4096), lengths on both sides of where the table and
// then the arrays leave the stack (CPLXSPEC: 3276 and 4096; REALSPEC: 2340
// and 2730), and long mapped ones.
std::vector<int32_t> representative_lengths() {
  std::vector<int32_t> lengths;
  for (int32_t n = 2; n <= 400; ++n) lengths.push_back(n);
  const int32_t shapes[] = {
      512,  1024, 2048, 4096, 65536,   // 2^k
      729,  2187, 6561,                // 3^k
      625,  3125,                      // 5^k
      2401, 16807,                     // 7^k
      1331, 1573, 1859, 2197,          // 11^3, 11^2*13, 11*13^2, 13^3
      2310, 30030, 44100,              // many distinct small primes
      2039, 2042, 4091, 4093, 4099,    // primes, and 2 * 1021
      2340, 2341, 2344, 2730, 2731,    // around the stack-scratch limits
      3276, 3277, 3280, 4097, 4100,
  };
  lengths.insert(lengths.end(), std::begin(shapes), std::end(shapes));
  return lengths;
}

class SmallThreadStack : public ::testing::TestWithParam<Library> {};

TEST_P(SmallThreadStack, RepresentativeLengthsTakeTheDocumentedStackAndNoHeap) {
  expect_documented_resources(GetParam(), representative_lengths(), Directions::Both);
}

INSTANTIATE_TEST_SUITE_P(Libraries, SmallThreadStack,
                         ::testing::Values(Library::Cplxspec, Library::Realspec),
                         [](const ::testing::TestParamInfo<Library>& info) {
                           return name_of(info.param);
                         });

// The same for every length from 2 to 4096 (labelled slow: primes near 4096
// cost N^2 each), in shards of about equal cost so that they run in parallel.
struct LengthRange {
  Library library;
  int32_t first, last;
};

std::string range_name(const ::testing::TestParamInfo<LengthRange>& info) {
  return name_of(info.param.library) + "_" + std::to_string(info.param.first) + "_to_" +
         std::to_string(info.param.last);
}

class SmallThreadStackEveryLength : public ::testing::TestWithParam<LengthRange> {};

TEST_P(SmallThreadStackEveryLength, TakesTheDocumentedStackAndNoHeap) {
  const LengthRange range = GetParam();
  std::vector<int32_t> lengths;
  for (int32_t n = range.first; n <= range.last; ++n) lengths.push_back(n);
  expect_documented_resources(range.library, lengths, Directions::Alternating);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths2To4096, SmallThreadStackEveryLength,
    ::testing::Values(LengthRange{Library::Cplxspec, 2, 2531},
                      LengthRange{Library::Cplxspec, 2532, 3221},
                      LengthRange{Library::Cplxspec, 3222, 3701},
                      LengthRange{Library::Cplxspec, 3702, 4096},
                      LengthRange{Library::Realspec, 2, 2531},
                      LengthRange{Library::Realspec, 2532, 3221},
                      LengthRange{Library::Realspec, 3222, 3701},
                      LengthRange{Library::Realspec, 3702, 4096}),
    range_name);

// ---------------------------------------------------------------------------
// A signal handler on an alternate stack, in a child process: with a guard
// page below the stack, too little stack is a SIGSEGV, as the headers say (an
// 8 KiB stack, the classic SIGSTKSZ, for a common length, 1024, whose scratch
// alone is 20 KiB); the documented need plus 8 KiB for the signal frame is
// enough, at the length with the deepest frames measured (7) and at the two
// largest scratches on the stack (3276: the array and the table; 4096: the
// array alone).

struct AlternateStackCase {
  size_t stack_bytes;
  int32_t n;
  bool enough;
};

int32_t g_handler_length = 0;

void transform_in_handler(int) {
  static double re[4096], im[4096];
  int32_t n = g_handler_length, isign = 1, ierr = -1;
  CPLXSPEC(re, im, &n, &isign, &ierr);
  _exit(ierr == 0 ? 0 : 2);
}

// Child: raises a signal whose handler runs on the alternate stack and ends
// the process; returns only if it did not.
int call_in_handler_on_alternate_stack(size_t stack_bytes, int32_t n) {
  const size_t page = testing_support::page_size();
  void* block = mmap(nullptr, stack_bytes + page, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED || mprotect(block, page, PROT_NONE) != 0) return 64;
  stack_t alternate = {};
  alternate.ss_sp = static_cast<char*>(block) + page;
  alternate.ss_size = stack_bytes;
  if (sigaltstack(&alternate, nullptr) != 0) return 64;
  struct sigaction action = {};
  action.sa_handler = transform_in_handler;
  action.sa_flags = SA_ONSTACK;
  g_handler_length = n;
  if (sigaction(SIGUSR1, &action, nullptr) != 0) return 64;
  raise(SIGUSR1);
  return 65;
}

TEST(SignalHandlerOnAlternateStack, OverrunIsASegfaultAndTheDocumentedNeedSuffices) {
  const AlternateStackCase cases[] = {
      {8 * 1024, 1024, false},
      {20 * 1024 + 8 * 1024, 7, true},
      {84 * 1024 + 8 * 1024, 3276, true},
      {84 * 1024 + 8 * 1024, 4096, true},
  };
  for (const AlternateStackCase& c : cases) {
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) _exit(call_in_handler_on_alternate_stack(c.stack_bytes, c.n));
    int wait_status = 0;
    ASSERT_EQ(waitpid(child, &wait_status, 0), child);
    const std::string what =
        std::to_string(c.stack_bytes / 1024) + " KiB, n=" + std::to_string(c.n);
    if (c.enough) {
      EXPECT_TRUE(WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0)
          << what << ": status " << wait_status;
    } else {
      EXPECT_TRUE(WIFSIGNALED(wait_status) && WTERMSIG(wait_status) == SIGSEGV)
          << what << ": status " << wait_status;
    }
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
  std::vector<double> small_re(8192, 1.0), small_im(8192, 0.0);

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
  const int32_t small = 8192;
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
  EXPECT_EQ(failures & 4, 0) << "a call with a modest mapping (N = 8192) failed under the limit";
}

}  // namespace
