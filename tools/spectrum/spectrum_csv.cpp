/*
 * Turns spectra and sampled signals into CSV text. The write functions put a header first and then
 * one row per element through a RowWriter, which gathers the text in memory and hands it to the
 * output file in large chunks. Optional columns depend on the arguments, and the header and the
 * rows must test the same conditions in the same order, or names and values drift apart.
 */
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
  // The size is checked only at the end of a row, so a chunk can overshoot by one row. The longest
  // numeric row has 20 index digits, five numbers of 25 bytes with their commas and a newline, 146
  // bytes, so the extra 256 spare a reallocation.
  explicit RowWriter(OutputFile& out) : out_(out) { chunk_.reserve(kChunkBytes + 256); }
  ~RowWriter() { flush(); }

  void text(const char* s) { chunk_ += s; }
  void index(std::size_t k) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, k).ptr;
    chunk_.append(buffer, end);
  }
  // The comma goes in front, so a row has to begin with index().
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

double level_db(double magnitude, double reference) {
  return 20 * std::log10(magnitude / reference);
}

void write_spectrum(OutputFile& out, const Spectrum& spectrum, std::optional<double> rate,
                    const std::vector<std::string>& comments, bool db) {
  RowWriter rows(out);
  for (const auto& comment : comments) {
    rows.text("# ");
    rows.text(comment.c_str());
    rows.text("\n");
  }
  const std::size_t n = spectrum.n;
  // The rows of a real spectrum do not tell N: 8 and 9 samples both give k = 0..4.
  if (spectrum.real) {
    rows.text("# samples: ");
    rows.index(n);
    rows.text("\n");
  }
  rows.text(rate ? "index,frequency" : "index");
  // An averaged spectrum leaves these vectors empty, and the row loop must then not index them.
  const bool values = !spectrum.first.empty();
  if (values) rows.text(spectrum.real ? ",a,b" : ",re,im");
  rows.text(db ? ",magnitude,level_db\n" : ",magnitude\n");
  const double reference = spectrum.reference();
  for (std::size_t k = 0; k < spectrum.magnitude.size(); ++k) {
    rows.index(k);
    if (rate)
      rows.number(bin_to_hz(spectrum.real ? static_cast<double>(k) : signed_bin(k, n), n, *rate));
    if (values) {
      rows.number(spectrum.first[k]);
      rows.number(spectrum.second[k]);
    }
    rows.number(spectrum.magnitude[k]);
    if (db) rows.number(level_db(spectrum.magnitude[k], reference));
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
