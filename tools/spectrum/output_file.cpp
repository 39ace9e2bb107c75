#include "output_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace spectrum {
namespace {

constexpr std::size_t kBufferBytes = 1 << 20;

std::string describe(const std::string& path, const char* what, int error) {
  return (path == "-" ? std::string("standard output") : path) + ": " + what + ": " +
         std::strerror(error);
}

}  // namespace

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
  if (path_ == "-") {
    file_ = stdout;
  } else {
    temporary_ = path_ + ".partial-XXXXXX";
    const int fd = ::mkstemp(temporary_.data());
    if (fd < 0) throw OutputError(describe(path_, "cannot create", errno));
    // mkstemp makes the file private to its owner; give it the usual mode.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    file_ = ::fdopen(fd, "wb");
    if (file_ == nullptr) {
      const int error = errno;
      ::close(fd);
      ::unlink(temporary_.c_str());
      throw OutputError(describe(path_, "cannot open", error));
    }
  }
  std::setvbuf(file_, nullptr, _IOFBF, kBufferBytes);
}

OutputFile::~OutputFile() {
  if (file_ == nullptr || file_ == stdout) return;
  std::fclose(file_);
  if (!committed_) ::unlink(temporary_.c_str());
}

void OutputFile::write(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), file_);
}

void OutputFile::commit() {
  const bool failed = std::ferror(file_) != 0 || std::fflush(file_) != 0;
  const int error = errno;
  if (file_ == stdout) {
    committed_ = true;
    if (failed) throw OutputError(describe(path_, "write error", error));
    return;
  }
  const bool close_failed = std::fclose(file_) != 0;
  file_ = nullptr;
  if (failed || close_failed) {
    ::unlink(temporary_.c_str());
    throw OutputError(describe(path_, "write error", failed ? error : errno));
  }
  if (::rename(temporary_.c_str(), path_.c_str()) != 0) {
    const int rename_error = errno;
    ::unlink(temporary_.c_str());
    throw OutputError(describe(path_, "cannot write", rename_error));
  }
  committed_ = true;
}

}  // namespace spectrum
