#include "temporary_files.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace spectrum {
namespace {

// The tool has at most two outputs; the handler reads these slots, so they
// are fixed storage filled before a slot is marked in use.
constexpr int kSlots = 4;
char slot_path[kSlots][PATH_MAX];
volatile std::sig_atomic_t slot_used[kSlots];
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

extern "C" void remove_temporaries_and_die(int signal_number) {
  for (int i = 0; i < kSlots; ++i)
    if (slot_used[i]) ::unlink(slot_path[i]);
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

void install_handlers_once() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (const int s : kSignals) {
    struct sigaction action {};
    action.sa_handler = remove_temporaries_and_die;
    sigemptyset(&action.sa_mask);
    for (const int t : kSignals) sigaddset(&action.sa_mask, t);
    struct sigaction previous {};
    // A signal the caller had us ignore (nohup, a shell's background job)
    // stays ignored.
    if (sigaction(s, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    sigaction(s, &action, nullptr);
  }
}

}  // namespace

int create_listed_temporary(const std::string& directory, std::string& path) {
  install_handlers_once();
  path = directory + (directory == "/" ? "" : "/") + ".spectrum-XXXXXX";
  if (path.size() >= PATH_MAX) {
    errno = ENAMETOOLONG;
    return -1;
  }
  int slot = 0;
  while (slot < kSlots && slot_used[slot]) ++slot;
  if (slot == kSlots) {
    errno = EMFILE;
    return -1;
  }
  // Signals are held while the file comes into being and is listed, so that
  // none can come between the two.
  sigset_t block, previous;
  sigemptyset(&block);
  for (const int s : kSignals) sigaddset(&block, s);
  sigprocmask(SIG_BLOCK, &block, &previous);
  const int fd = ::mkostemp(path.data(), O_CLOEXEC);
  const int error = errno;
  if (fd >= 0) {
    std::memcpy(slot_path[slot], path.c_str(), path.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    slot_used[slot] = 1;
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  errno = error;
  return fd;
}

void unlist_temporary(const std::string& path) {
  for (int i = 0; i < kSlots; ++i)
    if (slot_used[i] && path == slot_path[i]) slot_used[i] = 0;
}

}  // namespace spectrum
