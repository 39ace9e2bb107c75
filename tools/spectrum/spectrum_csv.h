// Writing transforms and signals as CSV with a header line. Every value is
// printed as the shortest decimal that reads back to the same double.
#ifndef SPECTRUM_SPECTRUM_CSV_H
#define SPECTRUM_SPECTRUM_CSV_H

#include <optional>
#include <string>
#include <vector>

#include "output_file.h"
#include "forward_spectrum.h"

namespace spectrum {

void append_number(std::string& out, double value);

// Comment lines ("# " + each of `comments`), then index[,frequency],re,im,
// magnitude (complex) or, after "# samples: N", index[,frequency],a,b,
// magnitude for k = 0..N/2 (real); an averaged spectrum has no re, im or a,
// b. With `db`, a last column level_db = 20 log10(magnitude / reference).
void write_spectrum(OutputFile& out, const Spectrum& spectrum, std::optional<double> rate,
                    const std::vector<std::string>& comments, bool db);

// 20 log10(magnitude / reference); -inf for a magnitude of 0.
double level_db(double magnitude, double reference);

// index[,time],re,im
void write_complex_signal(OutputFile& out, const std::vector<double>& re,
                          const std::vector<double>& im, std::optional<double> rate);

// index[,time],x
void write_real_signal(OutputFile& out, const std::vector<double>& x, std::optional<double> rate);

}  // namespace spectrum

#endif  // SPECTRUM_SPECTRUM_CSV_H
