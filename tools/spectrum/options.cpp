/*
 * Turns the command line into an Options value in two stages: a loop over argv parses each option
 * and checks its value, then a series of tests rejects bad combinations. The tests wait for the
 * end of the loop because options may come in any order. Numeric values go through small helpers
 * that must consume the whole text and throw UsageError naming the option. The help text is a
 * separate literal, which nothing ties to the parser.
 */
#include "options.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace spectrum {
namespace {

// from_chars stops at the first character it cannot use and still reports success, so comparing
// ptr with the end is what refuses "48k": 48 is parsed and ptr is left at the k. It also accepts
// "inf" and "nan", hence isfinite. Empty text, a leading space or a leading plus sign is a parse
// error.
double positive_number(std::string_view option, std::string_view text) {
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() ||
      !std::isfinite(value) || value <= 0)
    throw UsageError(std::string(option) + " needs a positive number, not \"" +
                     std::string(text) + "\"");
  return value;
}

// "1e3" and "8.0" are refused because integer parsing stops at the e or the point, short of the
// end. A value too large for 64 bits comes back as an error code, not wrapped. Refusing 0 also
// matters to target_length, which gives 0 a meaning of its own.
std::int64_t positive_whole_number(std::string_view option, std::string_view text) {
  std::int64_t value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() || value < 1)
    throw UsageError(std::string(option) + " needs a positive whole number, not \"" +
                     std::string(text) + "\"");
  return value;
}

// Zero and negative values pass; a caller with a narrower range, such as --overlap, tests it
// afterwards.
double number(std::string_view option, std::string_view text) {
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value))
    throw UsageError(std::string(option) + " needs a number, not \"" + std::string(text) + "\"");
  return value;
}

// A length, or "smooth" (0) for the nearest with prime factors of at most 7.
std::int64_t target_length(std::string_view option, std::string_view text) {
  // 0 is free to stand for "smooth" because a typed "0" goes on to positive_whole_number and
  // throws there.
  if (text == "smooth") return 0;
  return positive_whole_number(option, text);
}

}  // namespace

// A repeated option overwrites its earlier value, so the last one wins, while a second input name
// throws. Throws on the first problem met, in argument order within the loop.
Options parse_options(int argc, const char* const* argv) {
  Options options;
  // A separate flag is needed because input_path already defaults to "-": an explicit "-" would
  // look the same as no name, and a second name after it would go unnoticed.
  bool have_input = false;
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // A lone "-" is an input name, not an option. substr(0, 1) is valid on an empty argument,
    // which therefore also counts as an input name.
    if (options_ended || arg == "-" || arg.substr(0, 1) != "-") {
      if (have_input) throw UsageError("more than one input file given");
      options.input_path = std::string(arg);
      have_input = true;
      continue;
    }
    // Reached only while options are still open, so in "-- --" the second one is an input name.
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    // "--name=value" and "--name value" are the same.
    std::string_view name = arg;
    // Being optional, it tells "--svg=" (a value that is present but empty) from "--svg" (take the
    // next argument).
    std::optional<std::string_view> inline_value;
    // Only the first '=' splits, so "--column=a=b" asks for the column "a=b". Short options are
    // not split: "-o=x" stays whole and ends as an unknown option.
    if (const auto eq = arg.find('='); eq != std::string_view::npos && arg.substr(0, 2) == "--") {
      name = arg.substr(0, eq);
      inline_value = arg.substr(eq + 1);
    }
    // Taking the next argument advances the loop's own index, so a branch must call this only
    // once. The next argument is taken whatever it looks like, which lets "--fmin -5" work. The
    // returned view points into argv and copies nothing.
    auto value = [&]() -> std::string_view {
      if (inline_value) return *inline_value;
      if (i + 1 >= argc) throw UsageError(std::string(name) + " needs a value");
      return argv[++i];
    };
    // Only an attached value such as "--db=1" is refused; a word after the flag is left for the
    // next turn of the loop.
    auto no_value = [&] {
      if (inline_value) throw UsageError(std::string(name) + " takes no value");
    };

    if (name == "-h" || name == "--help") {
      no_value();
      options.help = true;
    } else if (name == "--real") {
      no_value();
      options.real = true;
    } else if (name == "--inverse") {
      no_value();
      options.inverse = true;
    } else if (name == "--rate") {
      options.rate = positive_number(name, value());
    } else if (name == "--length") {
      options.length = positive_whole_number(name, value());
    } else if (name == "--column") {
      options.column = std::string(value());
      if (options.column->empty()) throw UsageError("--column needs a name or a position");
    } else if (name == "--channel") {
      options.channel = positive_whole_number(name, value());
    } else if (name == "--window") {
      // Kept in a variable because the error message needs the text again and a second value()
      // would consume another argument.
      const auto text = value();
      const auto kind = window_by_name(text);
      if (!kind)
        throw UsageError("--window is none, hann, hamming, blackman or flattop, not \"" +
                         std::string(text) + "\"");
      options.window = *kind;
    } else if (name == "--db") {
      no_value();
      options.db = true;
    } else if (name == "--segment") {
      options.segment = positive_whole_number(name, value());
      if (*options.segment < 2) throw UsageError("--segment needs at least 2 samples");
    } else if (name == "--overlap") {
      options.overlap = number(name, value());
      // With 0.5, neighbouring segments of 1024 samples share 512 and the start moves on by 512;
      // at 1 it would not move at all, so 1 itself is excluded.
      if (!(*options.overlap >= 0 && *options.overlap < 1))
        throw UsageError("--overlap is a fraction of a segment, at least 0 and below 1");
    } else if (name == "--pad-to") {
      options.pad_to = target_length(name, value());
    } else if (name == "--trim-to") {
      options.trim_to = target_length(name, value());
    } else if (name == "--fmin") {
      options.fmin = number(name, value());
    } else if (name == "--fmax") {
      options.fmax = number(name, value());
    } else if (name == "--log-frequency") {
      no_value();
      options.log_frequency = true;
    } else if (name == "--svg") {
      // An empty svg_path means no plot, so an empty name has to be refused here or it would pass
      // for an option never given.
      options.svg_path = std::string(value());
      if (options.svg_path.empty()) throw UsageError("--svg needs a file name");
    } else if (name == "-o" || name == "--output") {
      options.output_path = std::string(value());
      if (options.output_path.empty()) throw UsageError(std::string(name) + " needs a file name");
    } else {
      throw UsageError("unknown option " + std::string(arg));
    }
  }
  // Help skips the combination tests but not the loop above: an unknown option or a bad value
  // throws even after --help.
  if (options.help) return options;
  if (options.inverse && !options.svg_path.empty())
    throw UsageError("--svg plots a spectrum; it cannot be used with --inverse");
  if (options.inverse && (options.column || options.channel))
    throw UsageError("--column and --channel pick the signal to transform; they cannot be used "
                     "with --inverse");
  // The optionals are tested for presence, so a pad_to of 0 ("smooth") counts as given. The window
  // is compared with its default, so choosing kNone explicitly is accepted. --overlap needs no
  // mention: with --segment it is refused here, without it by the next test.
  if (options.inverse && (options.window != WindowKind::kNone || options.db || options.segment ||
                          options.pad_to || options.trim_to))
    throw UsageError("--window, --db, --segment, --pad-to and --trim-to shape a spectrum; they "
                     "cannot be used with --inverse");
  if (options.overlap && !options.segment) throw UsageError("--overlap needs --segment");
  if (options.pad_to && options.trim_to) throw UsageError("--pad-to and --trim-to exclude each other");
  // Presence counts here too: "--fmin 0" without --svg is refused although its value is zero.
  if ((options.fmin || options.fmax || options.log_frequency) && options.svg_path.empty())
    throw UsageError("--fmin, --fmax and --log-frequency shape the plot; they need --svg");
  // Equal limits are refused as well, since they leave a range of no width; one limit alone
  // passes.
  if (options.fmin && options.fmax && !(*options.fmin < *options.fmax))
    throw UsageError("--fmin must be below --fmax");
  if (options.length && !(options.real && options.inverse))
    throw UsageError("--length only applies to --real --inverse");
  return options;
}

// The raw literal ends at the first closing parenthesis directly followed by a double quote, so
// the text must not contain that pair. The pointer refers to static storage and is not to be
// freed. A changed option, default or limit has to be edited both here and in parse_options.
const char* usage_text() {
  return R"(usage: spectrum [OPTIONS] [FILE]

Discrete Fourier transform of a signal read from FILE (or standard input when
FILE is missing or "-"), written as CSV with a header line.

Input, recognised by content:
  - audio (WAV, FLAC, AIFF, Ogg Vorbis... whatever libsndfile reads): one
    channel (--channel), samples as libsndfile gives them in doubles (full
    scale 1), the rate from the file; a --rate that disagrees is an error.
  - sox's .dat text ("; Sample Rate" first): the same, a column a channel.
  - text: one value a line (real samples) or two (real and imaginary parts;
    the tool says so on standard error), separated by ';' (a decimal comma is
    then allowed), ',', tabs or spaces; fields may be "quoted". A line whose
    first character is '#' is a comment, unless it is a spreadsheet error
    value such as #N/A. A first line of names is a header: --column picks a
    column by name or position; the tool's own columns (x; re, im; a, b) are
    found by name. Every cell read must be a number: #N/A, an empty cell or
    text is an error naming the line and column, and nothing is written.

Options:
  --real          real transform (REALSPEC): one row per frequency k = 0..N/2
                  with the cosine and sine coefficients a, b as the library
                  returns them (a_k = 2 Re X[k], b_k = -2 Im X[k]; b is 0
                  where it is not stored, at k = 0 and, for even N, k = N/2)
  --inverse       inverse transform: from re, im rows (complex) or from a, b
                  rows or the packed array of N values (--real) back to the
                  signal, which comes back N times (complex) or 2N times
                  (--real) the original: nothing is divided by N
  --rate HZ       sampling rate: adds a frequency column (Hz; indices above
                  N/2 of a complex spectrum are the negative frequencies
                  (k - N) * HZ / N), or a time column for --inverse
  --column NAME|K the column of a table to transform, by its header name
                  (as written, or in other capitals) or 1-based position
  --channel K     the channel of an audio file (1-based, default 1)
  --window W      none (default), hann, hamming, blackman or flattop, in the
                  periodic form, applied to the samples before the transform
                  (outside the libraries); the header comment gives the
                  coherent gain G: a sinusoid of amplitude A centred on a bin
                  has magnitude A * N * G
  --db            adds level_db = 20 log10(magnitude / (N * G)): 0 dB is a
                  sinusoid of amplitude 1 (full scale for audio; for text, 1
                  in the input's units), stated in the header comment; the
                  plot's level axis is in dB
  --segment N     Welch's averaged spectrum: segments of N samples, each
                  windowed and transformed; their powers (squared magnitudes)
                  are averaged, and magnitude is the root of that mean. Rows
                  are k = 0..N/2 with --real, else k = 0..N-1; a, b or re, im
                  are left out. Samples after the last whole segment are
                  unused (the header comment says how many)
  --overlap F     fraction of a segment shared by neighbours, 0 <= F < 1
                  (default 0.5 with a window, 0 without)
  --pad-to N|smooth  zeros added at the end up to N samples, or up to the
                  nearest length whose prime factors are at most 7
  --trim-to N|smooth keep the first N samples, or down to that nearest length
  --svg FILE      also write a plot of the magnitude spectrum as SVG
  --fmin F, --fmax F  the plot's frequency range (Hz with --rate, else bins)
  --log-frequency the plot's frequency axis logarithmic (positive
                  frequencies only)
  --length N      number of samples behind a, b rows read with --real
                  --inverse (N/2+1 rows fit two lengths); the tool's own CSV
                  records it in a "# samples: N" line, so this is needed only
                  for spectra made elsewhere
  -o, --output FILE
                  write the CSV to FILE instead of standard output
  -h, --help      show this text

Forward columns: index[,frequency],re,im,magnitude (complex) or
index[,frequency],a,b,magnitude (--real, after a "# samples: N" line), then
level_db with --db. Inverse columns: index[,time],re,im (complex) or
index[,time],x (--real). Values are printed so that they read back to the same
double. Lengths with a large prime factor are slow (a prime N is a direct sum
of N*N terms): the tool warns, with the number of sine-cosine evaluations and
the --trim-to or --pad-to that fixes it, when a length costs far more than a
power of two of similar size.

Output files (-o, --svg): "-" is standard output. A device, a FIFO, or the
file standard output already goes to is written straight into, as the shell's
'>' would. A regular file is replaced whole once every output is complete:
the new content is written to a temporary file beside it (.spectrum-XXXXXX,
removed if the run fails or is interrupted) and renamed over it. The rule for
what may be replaced is the shell's: the caller's write permission on the
file (root may replace a write-protected file, as with '>'). The new file
keeps the old one's mode, and its owner and group where the system allows
(root); a hard link is not followed: the name given gets the new content and
the file's other names keep the old. A symbolic link is followed: its target
is written and the link stays. A directory, a link to nothing, or one file
named twice (--svg out.x -o ./out.x) is refused before anything is written.

Exit status: 0 done, 1 bad input or a failed transform (nothing written),
2 bad command line.
)";
}

}  // namespace spectrum
