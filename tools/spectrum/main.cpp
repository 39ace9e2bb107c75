// spectrum: the discrete Fourier transform of a signal in a text or audio
// file, as CSV and optionally as an SVG plot, computed by cplxspec and
// realspec.
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "forward_spectrum.h"
#include "input_source.h"
#include "input_table.h"
#include "library_calls.h"
#include "named_outputs.h"
#include "options.h"
#include "quoted_text.h"
#include "spectrum_csv.h"
#include "spectrum_plots.h"
#include "transform_cost.h"
#include "transform_input.h"

namespace spectrum {
namespace {

// Goes to standard error so that it cannot mix with results on standard output. An empty warning
// means there is nothing to say about this length, and the run continues either way.
void warn_if_slow(std::size_t n, const std::string& fix) {
  const std::string warning = slow_length_warning(static_cast<std::int64_t>(n), fix);
  if (!warning.empty()) std::fprintf(stderr, "spectrum: %s\n", warning.c_str());
}

std::string number_text(double value) {
  std::string text;
  append_number(text, value);
  return text;
}

// --pad-to and --trim-to: zeros added at the end, or the last samples
// dropped. Returns the header comment that says so; empty when neither.
std::string fit_length(std::vector<double>& re, std::vector<double>& im, const Options& options,
                       const std::string& source) {
  const std::int64_t n = static_cast<std::int64_t>(re.size());
  // Throws, so the checks below need no return of their own, and the vectors are still unchanged
  // when a length is refused.
  const auto refuse = [&](const std::string& message) {
    throw InputError(escaped_text(source) + ": " + message);
  };
  if (options.pad_to) {
    // A stored 0 asks for a length to be chosen from n, while any other value is used as given.
    // With 1000 samples and --pad-to 1024, 24 zeros are added.
    const std::int64_t to = *options.pad_to ? *options.pad_to : smooth_length_at_least(n);
    if (to < n) refuse("--pad-to " + std::to_string(to) + " is shorter than the signal's " +
                       std::to_string(n) + " samples; --trim-to shortens it");
    re.resize(static_cast<std::size_t>(to), 0.0);
    // An empty im means the input has no imaginary part, and it must stay empty. Otherwise im
    // follows re, so that both keep the same length.
    if (!im.empty()) im.resize(static_cast<std::size_t>(to), 0.0);
    return "padded: " + std::to_string(to - n) + " zeros added after the " + std::to_string(n) +
           " samples, " + std::to_string(to) + " in all";
  }
  if (options.trim_to) {
    const std::int64_t to = *options.trim_to ? *options.trim_to : smooth_length_at_most(n);
    if (to > n) refuse("--trim-to " + std::to_string(to) + " is longer than the signal's " +
                       std::to_string(n) + " samples; --pad-to lengthens it");
    // Checked for a chosen length as well as a given one, because the library routines reject
    // fewer than 2 values.
    if (to < 2) refuse("--trim-to " + std::to_string(to) + " leaves too little: a transform "
                       "needs at least 2 samples");
    re.resize(static_cast<std::size_t>(to));
    if (!im.empty()) im.resize(static_cast<std::size_t>(to));
    return "trimmed: the last " + std::to_string(n - to) + " of " + std::to_string(n) +
           " samples dropped, " + std::to_string(to) + " kept";
  }
  return {};
}

// The header comments that make the numbers readable: what was read, how it
// was windowed and averaged, and what 0 dB is.
std::vector<std::string> spectrum_comments(const InputTable& table, const Options& options,
                                           const Spectrum& s, const std::string& fitted) {
  // options.rate is already the settled rate here, since main overwrites it before the run starts.
  // The order of the pushes below is the order of the comments handed to write_spectrum.
  std::vector<std::string> comments;
  if (!table.description.empty())
    comments.push_back("input: " + table.description +
                       (options.rate ? ", " + number_text(*options.rate) + " Hz" : ""));
  if (!fitted.empty()) comments.push_back(fitted);
  // The magnitudes are not divided by N or by the gain, so the reader needs both to recover an
  // amplitude: with N = 1024 and gain 0.5, an amplitude of 2 shows as 2 * 1024 * 0.5 = 1024.
  if (options.window != WindowKind::kNone)
    comments.push_back(std::string("window: ") + window_name(options.window) +
                       " (periodic), coherent gain " + number_text(s.gain) +
                       ": a sinusoid of amplitude A centred on a bin has magnitude A * " +
                       std::to_string(s.n) + " * " + number_text(s.gain));
  // Zero segments means no averaging took place. The overlap is derived from the step: segments of
  // 1024 samples starting 256 apart share 768.
  if (s.segments > 0)
    comments.push_back("averaged (Welch): " + std::to_string(s.segments) + " segments of " +
                       std::to_string(s.n) + " samples, starting " + std::to_string(s.step) +
                       " apart (overlap " + std::to_string(s.n - s.step) + "); the powers " +
                       "(squared magnitudes) are averaged and magnitude is the root of their "
                       "mean; the last " + std::to_string(s.unused) + " samples are unused");
  if (options.db) {
    std::string line = "level_db: 20*log10(magnitude / " + number_text(s.reference()) +
                       "), where " + number_text(s.reference()) +
                       " = N * coherent gain is the magnitude of a sinusoid of amplitude 1";
    // Tests the rate the file itself gave, not options.rate: a rate typed by the user does not
    // turn text values into audio samples with a full scale.
    line += table.rate ? " (full scale)" : " (in the input's units)";
    // A real cosine is the sum of two complex exponentials of half its amplitude, one at +f and
    // one at -f. In a complex spectrum each therefore reads 20*log10(0.5) = -6.02 dB.
    line += s.real ? " centred on a bin"
                   : " centred on a bin: a complex exponential; a real cosine of amplitude 1 "
                     "shows half of it at +f and at -f (-6.02 dB)";
    comments.push_back(line);
  }
  return comments;
}

// Takes the samples from the table, fits their length, transforms them, and only then writes. The
// fitting comes before the speed warning and the transform, so both see the final length, and
// segments are cut from the padded or trimmed signal.
void run_forward(InputTable& table, const Options& options, const OutputTargets& targets) {
  std::vector<double> re, im;
  if (options.real) {
    re = real_samples(table);
  } else {
    if (table.columns == Columns::kTwoValues)
      std::fputs("spectrum: note: two columns without a header are read as real and imaginary "
                 "parts (--column 1 or --column 2 takes one alone)\n", stderr);
    ComplexValues values = complex_values(table);
    re = std::move(values.re);
    im = std::move(values.im);
  }
  const std::string fitted = fit_length(re, im, options, table.source);

  SpectrumRequest request;
  request.real = options.real;
  request.window = options.window;
  if (options.segment) {
    request.segment = static_cast<std::size_t>(*options.segment);
    // Without an explicit overlap, windowed segments share half their samples and unwindowed ones
    // share none.
    const double overlap = options.overlap.value_or(options.window == WindowKind::kNone ? 0 : 0.5);
    // Adding 0.5 before the cast rounds to the nearest whole sample: a segment of 5 with overlap
    // 0.5 gives 2.5 + 0.5 = 3.
    request.overlap = static_cast<std::size_t>(overlap * static_cast<double>(*request.segment) + 0.5);
    // Rounding can reach the whole segment, which would leave the next one no distance to advance.
    // A segment of 4 with overlap 0.9 gives 3.6 + 0.5, cut to 4, and is held at 3 so that segments
    // start at least 1 sample apart.
    if (request.overlap >= *request.segment) request.overlap = *request.segment - 1;
    warn_if_slow(*request.segment, "A --segment whose prime factors are at most 7 (" +
                                       std::to_string(smooth_length_at_least(*options.segment)) +
                                       ", or a power of two) is as fast as a power of two.");
  } else {
    // Without segments the whole signal is one transform, so its full length decides the speed.
    warn_if_slow(re.size(), trim_or_pad_fix(static_cast<std::int64_t>(re.size())));
  }
  // re and im are moved from here, so anything that needs their length has to come before this
  // call.
  const Spectrum s = forward_spectrum(std::move(re), std::move(im), request, table.source);

  PlotOptions plot;
  plot.db = options.db;
  plot.fmin = options.fmin;
  plot.fmax = options.fmax;
  plot.log_frequency = options.log_frequency;
  // The plot is built in memory before write_outputs is called, so a failure while drawing it
  // comes before that call. The string stays empty when no SVG was asked for.
  const std::string svg =
      targets.svg ? spectrum_svg(s, table.source, options.rate, plot) : std::string();
  const auto comments = spectrum_comments(table, options, s, fitted);
  write_outputs(targets, svg, [&](OutputFile& out) {
    write_spectrum(out, s, options.rate, comments, options.db);
  });
}

void run_inverse(InputTable& table, const Options& options, const OutputTargets& targets) {
  if (options.real) {
    // The packed form holds the spectrum in a single vector, which the inverse then overwrites
    // with the samples.
    std::vector<double> x = packed_spectrum(table, options.length);
    warn_if_slow(x.size(), "(The length is that of the spectrum read.)");
    run_real_transform(x, Direction::kInverse);
    write_outputs(targets, "", [&](OutputFile& out) { write_real_signal(out, x, options.rate); });
    return;
  }
  ComplexValues values = complex_values(table);
  // A spectrum with one value a row has no imaginary parts. CPLXSPEC still reads and writes an
  // array as long as re, so zeros are supplied.
  if (values.im.empty()) values.im.assign(values.re.size(), 0.0);
  warn_if_slow(values.re.size(), "(The length is that of the spectrum read.)");
  run_complex_transform(values.re, values.im, Direction::kInverse);
  // The inverse draws no plot, hence the empty SVG text. The vectors now hold the signal, which
  // the callback captures by reference and writes during this call.
  write_outputs(targets, "", [&](OutputFile& out) {
    write_complex_signal(out, values.re, values.im, options.rate);
  });
}

}  // namespace
}  // namespace spectrum

// Exit status is 0 on success, 2 for a usage error and 1 for any other reported failure. Errors
// from all the steps arrive here as exceptions, and the handlers are tried in order, so the
// specific types must stay above std::exception.
int main(int argc, char** argv) {
  using namespace spectrum;
  try {
    Options options = parse_options(argc, argv);
    if (options.help) {
      // Held whole until the flush, whose failure then tells why.
      static char buffer[1 << 16];
      // Must come before the first output to the stream. The buffer is static because stdio may
      // still use it when the streams are closed after main returns.
      std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
      std::fputs(usage_text(), stdout);
      finish_standard_output();
      return 0;
    }
    // Done before the input is read, so a target refused here costs no reading or transforming.
    const OutputTargets targets = resolve_outputs(options.output_path, options.svg_path);
    const std::string source = options.input_path == "-" ? "<stdin>" : options.input_path;
    InputTable table =
        read_input(options.input_path, source, ColumnChoice{options.column, options.channel});
    // Replaces the command line's rate with the one settled against the table, so that every later
    // step, the CSV, the plot and the comments, uses the same value.
    options.rate = settled_rate(table, options.rate);
    if (options.inverse)
      run_inverse(table, options, targets);
    else
      run_forward(table, options, targets);
    return 0;
  } catch (const UsageError& e) {
    std::fprintf(stderr, "spectrum: %s\nTry 'spectrum --help' for more information.\n", e.what());
    return 2;
  } catch (const std::bad_alloc&) {
    // The text is fixed, so no message string has to be built once memory has run out.
    std::fprintf(stderr, "spectrum: out of memory\n");
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "spectrum: %s\n", e.what());
    return 1;
  }
}
