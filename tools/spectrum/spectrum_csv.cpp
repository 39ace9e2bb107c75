#include "spectrum_csv.h"

#include <charconv>
#include <cmath>

#include "frequency.h"

namespace spectrum {
namespace {

// Rows are gathered in a chunk of this size before each write.
constexpr std::size_t kChunkBytes = 1 << 16;

class RowWriter {
 public:
  explicit RowWriter(OutputFile& out) : out_(out) { chunk_.reserve(kChunkBytes + 256); }
  ~RowWriter() { flush(); }

  void text(const char* s) { chunk_ += s; }
  void index(std::size_t k) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, k).ptr;
    chunk_.append(buffer, end);
  }
  void number(double value) {
    chunk_ += ',';
    append_number(chunk_, value);
  }
  void end_row() {
    chunk_ += '\n';
    if (chunk_.size() >= kChunkBytes) flush();
  }

 private:
  void flush() {
    out_.write(chunk_);
    chunk_.clear();
  }
  OutputFile& out_;
  std::string chunk_;
};

}  // namespace

void append_number(std::string& out, double value) {
  char buffer[32];
  // std::to_chars without a precision gives the shortest round-trip form.
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  out.append(buffer, end);
}

void write_complex_spectrum(OutputFile& out, const std::vector<double>& re,
                            const std::vector<double>& im, std::optional<double> rate) {
  RowWriter rows(out);
  rows.text(rate ? "index,frequency,re,im,magnitude\n" : "index,re,im,magnitude\n");
  const std::size_t n = re.size();
  for (std::size_t k = 0; k < n; ++k) {
    rows.index(k);
    if (rate) rows.number(bin_to_hz(signed_bin(k, n), n, *rate));
    rows.number(re[k]);
    rows.number(im[k]);
    rows.number(std::hypot(re[k], im[k]));
    rows.end_row();
  }
}

void write_real_spectrum(OutputFile& out, const RealSpectrumRows& spectrum, std::size_t n,
                         std::optional<double> rate) {
  RowWriter rows(out);
  rows.text("# samples: ");
  rows.index(n);
  rows.text(rate ? "\nindex,frequency,a,b,magnitude\n" : "\nindex,a,b,magnitude\n");
  for (std::size_t k = 0; k < spectrum.a.size(); ++k) {
    rows.index(k);
    if (rate) rows.number(bin_to_hz(static_cast<double>(k), n, *rate));
    rows.number(spectrum.a[k]);
    rows.number(spectrum.b[k]);
    rows.number(std::hypot(spectrum.a[k], spectrum.b[k]));
    rows.end_row();
  }
}

void write_complex_signal(OutputFile& out, const std::vector<double>& re,
                          const std::vector<double>& im, std::optional<double> rate) {
  RowWriter rows(out);
  rows.text(rate ? "index,time,re,im\n" : "index,re,im\n");
  for (std::size_t k = 0; k < re.size(); ++k) {
    rows.index(k);
    if (rate) rows.number(static_cast<double>(k) / *rate);
    rows.number(re[k]);
    rows.number(im[k]);
    rows.end_row();
  }
}

void write_real_signal(OutputFile& out, const std::vector<double>& x, std::optional<double> rate) {
  RowWriter rows(out);
  rows.text(rate ? "index,time,x\n" : "index,x\n");
  for (std::size_t k = 0; k < x.size(); ++k) {
    rows.index(k);
    if (rate) rows.number(static_cast<double>(k) / *rate);
    rows.number(x[k]);
    rows.end_row();
  }
}

}  // namespace spectrum
