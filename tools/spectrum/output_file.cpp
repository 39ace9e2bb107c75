/*
 * Writes one output through stdio, in the order construct, write, finish, commit. The constructor
 * chooses the stream from the target's kind; write only records the first failure, finish throws
 * it, and commit renames the temporary file if there is one. A temporary_ still set at destruction
 * marks an uncommitted file to delete.
 */
#include "output_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "temporary_files.h"

namespace spectrum {
namespace {

constexpr std::size_t kBufferBytes = 1 << 20;

// The replacement keeps the replaced file's mode and, where the system lets
// us (root, or our own file), its owner and group; a new file gets the mode
// '>' would give it.
void give_attributes(int fd, const OutputTarget& target) {
  if (!target.exists) {
    // The mask can be read only by setting it, so it is put back at once. A mask of 022 gives mode
    // 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    return;
  }
  const struct stat& old = target.existing;
  // Ownership goes before the mode because a change of owner can clear the set-user-ID and
  // set-group-ID bits. If the pair is refused, the group alone is tried.
  if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
      [[maybe_unused]] const int ignored = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
  }
  ::fchmod(fd, old.st_mode & 07777);
}

}  // namespace

OutputFile::OutputFile(const OutputTarget& target) : target_(target) {
  int fd = -1;
  switch (target_.kind) {
    case OutputKind::kStandardOutput:
      file_ = stdout;
      break;
    case OutputKind::kWriteStraight:
      // Without O_CREAT, a device or FIFO that has vanished since it was resolved is an error, not
      // a new regular file.
      fd = ::open(target_.path.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0) fail("cannot open", errno);
      break;
    case OutputKind::kReplace:
      fd = create_listed_temporary(target_.directory, temporary_);
      if (fd < 0) {
        temporary_.clear();
        fail("cannot create a temporary file in its directory", errno);
      }
      give_attributes(fd, target_);
      break;
  }
  if (fd >= 0) {
    file_ = ::fdopen(fd, "wb");
    if (file_ == nullptr) {
      const int error = errno;
      ::close(fd);
      fail("cannot open", error);
    }
  }
  std::setvbuf(file_, nullptr, _IOFBF, kBufferBytes);
}

OutputFile::~OutputFile() {
  if (file_ != nullptr && file_ != stdout) std::fclose(file_);
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    unlist_temporary(temporary_);
  }
}

void OutputFile::fail(const char* what, int error) {
  throw OutputError(output_name(target_.name) + ": " + what + ": " + std::strerror(error));
}

void OutputFile::write(std::string_view text) {
  if (file_ == nullptr) return;
  // Cleared first, so that a short write which sets no errno is reported as EIO, not as a stale
  // error.
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() && write_error_ == 0)
    write_error_ = errno ? errno : EIO;
}

void OutputFile::finish() {
  if (file_ == stdout) {
    file_ = nullptr;
    if (write_error_ != 0) fail("write error", write_error_);
    finish_standard_output();
    return;
  }
  errno = 0;
  const bool write_failed = std::ferror(file_) != 0 || std::fflush(file_) != 0;
  const int write_error = errno;
  // Closed even after a failed flush, and file_ is nulled before any throw, so the destructor
  // cannot close it twice.
  const bool close_failed = std::fclose(file_) != 0;
  const int close_error = errno;
  file_ = nullptr;
  if (write_error_ != 0) fail("write error", write_error_);
  if (write_failed) fail("write error", write_error ? write_error : EIO);
  if (close_failed) fail("write error", close_error);
}

void OutputFile::commit() {
  if (temporary_.empty()) return;
  // On failure temporary_ stays set, so the destructor still removes the file.
  if (::rename(temporary_.c_str(), target_.path.c_str()) != 0) fail("cannot replace", errno);
  unlist_temporary(temporary_);
  temporary_.clear();
}

void finish_standard_output() {
  // The flush comes first, so that errno tells why the last write failed.
  errno = 0;
  const bool flush_failed = std::fflush(stdout) != 0;
  const int error = errno;
  if (flush_failed || std::ferror(stdout) != 0)
    throw OutputError(std::string("standard output: write error: ") +
                      std::strerror(error ? error : EIO));
}

}  // namespace spectrum
