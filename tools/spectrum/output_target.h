// Where a named output goes, decided before anything is written.
//
// "-" is standard output, and so is any name of the file that standard output
// already is (/dev/stdout, or the file it was redirected to). A name of
// anything else that exists and is not a regular file (a device, a FIFO, a
// terminal) is written straight into, as the shell's '>' would. A regular
// file, or a name that does not exist yet, is replaced whole: the new content
// goes to a temporary file in the same directory, renamed into place once it
// is complete. A symbolic link is followed: its target is replaced, the link
// stays a link.
#ifndef SPECTRUM_OUTPUT_TARGET_H
#define SPECTRUM_OUTPUT_TARGET_H

#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace spectrum {

class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class OutputKind { kStandardOutput, kWriteStraight, kReplace };

struct OutputTarget {
  OutputKind kind = OutputKind::kStandardOutput;
  std::string name;       // as the user gave it, for messages
  std::string path;       // the file to open or replace, links resolved
  std::string directory;  // kReplace: where the temporary file goes
  bool exists = false;    // kReplace: an existing file is replaced
  struct stat existing {};  // its owner and mode, which the new file keeps
  // What makes two names the same file: device and inode of the file, or, for
  // a file still to be made, of its directory, with its name.
  dev_t device = 0;
  ino_t inode = 0;
  std::string new_name;
};

// Throws OutputError for a directory, a dangling link, a missing directory,
// and a regular file the caller may not write (the rule of the shell's '>':
// write permission on the file, which root has on any file).
OutputTarget resolve_output(const std::string& name);

bool same_file(const OutputTarget& a, const OutputTarget& b);

// "standard output" for "-", else the name, escaped for a message.
std::string output_name(const std::string& name);

}  // namespace spectrum

#endif  // SPECTRUM_OUTPUT_TARGET_H
