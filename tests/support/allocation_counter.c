/* Counting replacements for the C allocator and the mapping calls.
 *
 * Defined in a test executable, these take the place of the C library's
 * functions for every shared object in the process: the dynamic linker binds
 * the transform libraries' calls to the executable's definitions first. Each
 * forwards to the C library (allocator entry points that glibc exports for
 * exactly this purpose, and raw system calls for the mappings) and, while the
 * calling thread has counting switched on, records the call and its size.
 *
 * A sanitizer brings its own allocator and mapping interceptors, which these
 * would displace; instrumented builds leave the replacements out (nothing is
 * counted there) and skip the tests that rely on them by their label. */
#define _GNU_SOURCE
#include <errno.h>
#include <malloc.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "allocation_counter_c.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define REPLACE_ALLOCATION_FUNCTIONS 0
#else
#define REPLACE_ALLOCATION_FUNCTIONS 1
#endif

#if REPLACE_ALLOCATION_FUNCTIONS
extern void *__libc_malloc(size_t size);
extern void *__libc_calloc(size_t count, size_t size);
extern void *__libc_realloc(void *block, size_t size);
extern void *__libc_memalign(size_t alignment, size_t size);
extern void __libc_free(void *block);

#endif

static __thread int counting;
static __thread struct spectra_allocation_counts counts;

void spectra_start_counting(void) {
  struct spectra_allocation_counts zero = {0};
  counts = zero;
  counting = 1;
}

struct spectra_allocation_counts spectra_stop_counting(void) {
  counting = 0;
  return counts;
}

#if REPLACE_ALLOCATION_FUNCTIONS

static void *acquired(void *block) {
  if (counting && block != NULL) {
    ++counts.heap_acquisitions;
    counts.heap_bytes_acquired += malloc_usable_size(block);
  }
  return block;
}

static void releasing(void *block) {
  if (counting && block != NULL) {
    ++counts.heap_releases;
    counts.heap_bytes_released += malloc_usable_size(block);
  }
}

void *malloc(size_t size) { return acquired(__libc_malloc(size)); }

void *calloc(size_t count, size_t size) { return acquired(__libc_calloc(count, size)); }

void *realloc(void *block, size_t size) {
  releasing(block);
  void *moved = __libc_realloc(block, size);
  if (moved == NULL && block != NULL && size != 0) {
    /* Failed: the old block is still held. */
    if (counting) {
      --counts.heap_releases;
      counts.heap_bytes_released -= malloc_usable_size(block);
    }
    return NULL;
  }
  return acquired(moved);
}

void free(void *block) {
  releasing(block);
  __libc_free(block);
}

void *memalign(size_t alignment, size_t size) {
  return acquired(__libc_memalign(alignment, size));
}

void *aligned_alloc(size_t alignment, size_t size) {
  return acquired(__libc_memalign(alignment, size));
}

int posix_memalign(void **out, size_t alignment, size_t size) {
  if (alignment < sizeof(void *) || (alignment & (alignment - 1)) != 0) return EINVAL;
  void *block = __libc_memalign(alignment, size);
  if (block == NULL) return ENOMEM;
  *out = acquired(block);
  return 0;
}

void *mmap(void *address, size_t length, int prot, int flags, int fd, off_t offset) {
  long result = syscall(SYS_mmap, address, length, prot, flags, fd, offset);
  if (result == -1) return MAP_FAILED;
  if (counting) {
    ++counts.maps;
    counts.bytes_mapped += length;
  }
  return (void *)result;
}

/* Bytes of [address, address + length) in resident pages. A small buffer on
 * the stack: a thread-local one would be carved from the top of every
 * thread's stack, small ones included. */
static size_t resident_bytes(void *address, size_t length) {
  unsigned char in_core[256];
  const size_t page = (size_t)sysconf(_SC_PAGESIZE);
  size_t resident = 0;
  for (size_t offset = 0; offset < length; offset += sizeof in_core * page) {
    const size_t span = length - offset < sizeof in_core * page ? length - offset
                                                                 : sizeof in_core * page;
    if (mincore((char *)address + offset, span, in_core) != 0) return 0;
    for (size_t i = 0; i < (span + page - 1) / page; ++i)
      if (in_core[i] & 1) resident += page;
  }
  return resident;
}

int munmap(void *address, size_t length) {
  const size_t resident = counting ? resident_bytes(address, length) : 0;
  long result = syscall(SYS_munmap, address, length);
  if (result == 0 && counting) {
    ++counts.unmaps;
    counts.bytes_unmapped += length;
    counts.bytes_resident_at_unmap += resident;
  }
  return (int)result;
}

void *mremap(void *old_address, size_t old_size, size_t new_size, int flags, ...) {
  void *new_address = NULL;
  if (flags & MREMAP_FIXED) {
    va_list rest;
    va_start(rest, flags);
    new_address = va_arg(rest, void *);
    va_end(rest);
  }
  long result = syscall(SYS_mremap, old_address, old_size, new_size, flags, new_address);
  if (result == -1) return MAP_FAILED;
  if (counting) {
    ++counts.unmaps;
    counts.bytes_unmapped += old_size;
    ++counts.maps;
    counts.bytes_mapped += new_size;
  }
  return (void *)result;
}

#endif
