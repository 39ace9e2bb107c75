/*
 * Queries the file system, opening nothing, to decide how a name will be written. resolve_output
 * sends "-" and other names of descriptor 1 to standard_output, missing names to new_file, and
 * handles existing files itself. The device and inode recorded on the way are what same_file
 * compares.
 */
#include "output_target.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "quoted_text.h"

namespace spectrum {
namespace {

[[noreturn]] void refuse(const std::string& name, const std::string& why) {
  throw OutputError(output_name(name) + ": " + why);
}

std::string real_path(const std::string& path, const std::string& name) {
  char buffer[PATH_MAX];
  if (::realpath(path.c_str(), buffer) == nullptr)
    refuse(name, std::string("cannot resolve: ") + std::strerror(errno));
  return buffer;
}

OutputTarget standard_output(const std::string& name) {
  OutputTarget target;
  target.kind = OutputKind::kStandardOutput;
  target.name = name;
  struct stat st {};
  if (::fstat(STDOUT_FILENO, &st) == 0) {
    target.device = st.st_dev;
    target.inode = st.st_ino;
  }
  return target;
}

// A file that does not exist yet: its directory must, and is where it goes.
OutputTarget new_file(const std::string& name) {
  struct stat link {};
  // stat follows links and reports a dangling one as missing; lstat looks at the link itself and
  // tells the two apart.
  if (::lstat(name.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
    refuse(name, "a symbolic link to a file that does not exist (spectrum writes only a "
                 "link whose target exists)");
  if (name.back() == '/') refuse(name, "names a directory that does not exist");
  const auto slash = name.rfind('/');
  // "a.csv" gives ".", "/a.csv" gives "/", and "out/a.csv" gives "out".
  const std::string directory =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : name.substr(0, slash));
  struct stat dir {};
  if (::stat(directory.c_str(), &dir) != 0)
    refuse(name, std::string("cannot create: ") + std::strerror(errno));
  if (!S_ISDIR(dir.st_mode)) refuse(name, std::string("cannot create: ") + std::strerror(ENOTDIR));
  OutputTarget target;
  target.kind = OutputKind::kReplace;
  target.name = name;
  target.directory = real_path(directory, name);
  target.new_name = name.substr(slash == std::string::npos ? 0 : slash + 1);
  target.path = target.directory + (target.directory == "/" ? "" : "/") + target.new_name;
  target.device = dir.st_dev;
  target.inode = dir.st_ino;
  return target;
}

}  // namespace

std::string output_name(const std::string& name) {
  return name == "-" ? std::string("standard output") : escaped_text(name);
}

OutputTarget resolve_output(const std::string& name) {
  if (name == "-") return standard_output(name);
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) {
    if (errno != ENOENT) refuse(name, std::string("cannot write: ") + std::strerror(errno));
    return new_file(name);
  }
  struct stat out {};
  // Has to precede the regular-file case: renaming over a file that standard output is redirected
  // to would leave descriptor 1 writing to the old inode.
  if (::fstat(STDOUT_FILENO, &out) == 0 && out.st_dev == st.st_dev && out.st_ino == st.st_ino)
    return standard_output(name);
  if (S_ISDIR(st.st_mode)) refuse(name, "is a directory");

  OutputTarget target;
  target.name = name;
  target.device = st.st_dev;
  target.inode = st.st_ino;
  if (!S_ISREG(st.st_mode)) {
    target.kind = OutputKind::kWriteStraight;
    target.path = name;
    return target;
  }
  // Asked explicitly because rename needs permission on the directory, not on the file. AT_EACCESS
  // tests the effective IDs, where the default is the real ones.
  if (::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0)
    refuse(name, std::string("cannot write: ") + std::strerror(errno));
  target.kind = OutputKind::kReplace;
  target.path = real_path(name, name);
  target.directory = target.path.substr(0, target.path.rfind('/'));
  // For "/a.csv" the last slash is at 0, so the cut leaves nothing.
  if (target.directory.empty()) target.directory = "/";
  target.exists = true;
  target.existing = st;
  return target;
}

bool same_file(const OutputTarget& a, const OutputTarget& b) {
  // Two hard links to one file match. new_name is empty for an existing file, so a file to be made
  // in a directory never matches an existing one.
  return a.device == b.device && a.inode == b.inode && a.new_name == b.new_name;
}

}  // namespace spectrum
