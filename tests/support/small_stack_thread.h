#ifndef SPECTRA_TESTS_SMALL_STACK_THREAD_H
#define SPECTRA_TESTS_SMALL_STACK_THREAD_H

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace testing_support {

// Runs body on a new thread whose stack is exactly stack_bytes of our own
// memory (glibc keeps its thread descriptor and static TLS at the top of it,
// as musl does), with an inaccessible page below, so that an overflow faults
// instead of running into other memory. The stack is painted beforehand;
// returns the number of bytes from its top that were ever written, which
// includes the thread's own start-up frames.
inline size_t run_on_small_stack(size_t stack_bytes, const std::function<void()>& body) {
  const size_t page = size_t(sysconf(_SC_PAGESIZE));
  void* block = mmap(nullptr, stack_bytes + page, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (block == MAP_FAILED) std::abort();
  unsigned char* guard = static_cast<unsigned char*>(block);
  unsigned char* stack = guard + page;
  if (mprotect(guard, page, PROT_NONE) != 0) std::abort();
  constexpr unsigned char kPaint = 0xA5;
  std::memset(stack, kPaint, stack_bytes);

  pthread_attr_t attr;
  pthread_attr_init(&attr);
  if (pthread_attr_setstack(&attr, stack, stack_bytes) != 0) std::abort();
  pthread_t thread;
  auto trampoline = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  if (pthread_create(&thread, &attr, trampoline, const_cast<std::function<void()>*>(&body)) != 0)
    std::abort();
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);

  size_t untouched = 0;
  while (untouched < stack_bytes && stack[untouched] == kPaint) ++untouched;
  munmap(block, stack_bytes + page);
  return stack_bytes - untouched;
}

}  // namespace testing_support

#endif
