// One named output (see output_target.h for where it goes). A file that is
// replaced appears whole or not at all: the content is written to a
// temporary file beside it, which finish() completes and commit() renames
// into place; an object dropped before commit() removes its temporary file.
// A file written straight into (standard output, a device, a FIFO) receives
// the content as it comes.
#ifndef SPECTRUM_OUTPUT_FILE_H
#define SPECTRUM_OUTPUT_FILE_H

#include <cstdio>
#include <string>
#include <string_view>

#include "output_target.h"

namespace spectrum {

class OutputFile {
 public:
  explicit OutputFile(const OutputTarget& target);  // throws OutputError
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void write(std::string_view text);
  // Flushes and closes, and throws OutputError if any write failed.
  void finish();
  // Puts a finished replacement in place.
  void commit();

 private:
  [[noreturn]] void fail(const char* what, int error);
  OutputTarget target_;
  std::string temporary_;
  std::FILE* file_ = nullptr;
  int write_error_ = 0;  // of the first failed write
};

// Standard output, checked: a failed flush (a full disk, a closed pipe) is an
// OutputError.
void finish_standard_output();

}  // namespace spectrum

#endif  // SPECTRUM_OUTPUT_FILE_H
