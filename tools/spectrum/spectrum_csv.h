// Writing transforms and signals as CSV with a header line. Every value is
// printed as the shortest decimal that reads back to the same double.
#ifndef SPECTRUM_SPECTRUM_CSV_H
#define SPECTRUM_SPECTRUM_CSV_H

#include <optional>
#include <string>
#include <vector>

#include "output_file.h"
#include "real_spectrum_rows.h"

namespace spectrum {

void append_number(std::string& out, double value);

// index[,frequency],re,im,magnitude
void write_complex_spectrum(OutputFile& out, const std::vector<double>& re,
                            const std::vector<double>& im, std::optional<double> rate);

// "# samples: N", then index[,frequency],a,b,magnitude for k = 0..N/2.
void write_real_spectrum(OutputFile& out, const RealSpectrumRows& rows, std::size_t n,
                         std::optional<double> rate);

// index[,time],re,im
void write_complex_signal(OutputFile& out, const std::vector<double>& re,
                          const std::vector<double>& im, std::optional<double> rate);

// index[,time],x
void write_real_signal(OutputFile& out, const std::vector<double>& x, std::optional<double> rate);

}  // namespace spectrum

#endif  // SPECTRUM_SPECTRUM_CSV_H
