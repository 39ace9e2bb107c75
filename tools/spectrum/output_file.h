// An output that appears whole or not at all: a named file is written under
// a temporary name beside it and renamed into place by commit(); dropping
// the object without commit() removes the temporary. "-" is standard output,
// which is written through as it comes.
#ifndef SPECTRUM_OUTPUT_FILE_H
#define SPECTRUM_OUTPUT_FILE_H

#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

namespace spectrum {

class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class OutputFile {
 public:
  explicit OutputFile(std::string path);  // throws OutputError
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void write(std::string_view text);
  void commit();  // throws OutputError

 private:
  std::string path_;
  std::string temporary_;
  std::FILE* file_ = nullptr;
  bool committed_ = false;
};

}  // namespace spectrum

#endif  // SPECTRUM_OUTPUT_FILE_H
