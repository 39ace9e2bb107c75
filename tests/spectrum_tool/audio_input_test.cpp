// Audio files through libsndfile: the samples of the chosen channel at full
// scale 1, the file's rate, and refusals that say why. The files are written
// here, with libsndfile, into a temporary directory.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sndfile.h>
#include <sstream>
#include <string>
#include <vector>

#include "audio_input.h"

namespace {

using spectrum::ColumnChoice;
using spectrum::InputError;
using spectrum::read_audio;

// Frames of `channels` 16-bit samples: channel c of frame i is 100 * i + c,
// so every value says where it came from.
std::vector<short> frames(int count, int channels) {
  // Samples are interleaved, the channel index running fastest, which is the layout
  // sf_writef_short takes: frames(2, 3) gives 0, 1, 2, 100, 101, 102. The largest value used here,
  // 4902 for 50 frames of three channels, fits a 16-bit sample.
  std::vector<short> out;
  for (int i = 0; i < count; ++i)
    for (int c = 0; c < channels; ++c) out.push_back(static_cast<short>(100 * i + c));
  return out;
}

// read_audio takes a file's bytes, not a path, so this lets libsndfile write a real file and reads
// it back whole. The samples must hold complete frames, as the division by channels would drop a
// remainder.
std::string audio_bytes(int format, int channels, int rate, const std::vector<short>& samples) {
  char path[] = "/tmp/spectrum-audio-XXXXXX";
  // mkstemp writes the chosen name over the X's, so path has to be a writable array; the reading
  // and removal below use that name.
  const int fd = mkstemp(path);
  EXPECT_GE(fd, 0);
  SF_INFO info{};
  info.channels = channels;
  info.samplerate = rate;
  info.format = format;
  // The final 1 hands the descriptor to libsndfile, so sf_close also closes fd and nothing here
  // may close it again.
  SNDFILE* file = sf_open_fd(fd, SFM_WRITE, &info, 1);
  EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
  // The count is in frames, not samples: 150 samples of three channels are 50 frames.
  sf_writef_short(file, samples.data(), static_cast<sf_count_t>(samples.size() / channels));
  // Closing completes the header and writes out buffered data, so it must come before the file is
  // read back.
  sf_close(file);
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::remove(path);
  return bytes.str();
}

TEST(AudioInput, ChannelAtFullScaleOneWithTheFilesRate) {
  const struct {
    const char* what;
    int format, channels, rate;
    std::int64_t channel;
  } cases[] = {
      {"16-bit WAV, mono", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 1},
      {"16-bit WAV, stereo, right", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, 2},
      {"FLAC, three channels, the second", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 3, 8000, 2},
      {"AIFF, 24-bit", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 2, 22050, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the channel is chosen; the column stays unset, since a set one is refused for audio.
    const auto table = read_audio(audio_bytes(c.format, c.channels, c.rate, frames(50, c.channels)),
                                  "in", ColumnChoice{std::nullopt, c.channel});
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(table->rate, c.rate);
    ASSERT_EQ(table->first.size(), 50u);
    // Channels count from 1 while frames() counts from 0, hence the - 1: frame 3 of channel 2 is
    // 301 / 32768. Exact comparison works because dividing by a power of two loses nothing, and
    // the 24-bit file holds the same fraction of full scale.
    for (int i = 0; i < 50; ++i)
      EXPECT_EQ(table->first[i], (100 * i + c.channel - 1) / 32768.0) << i;
    EXPECT_NE(table->description.find("channel " + std::to_string(c.channel) + " of " +
                                      std::to_string(c.channels)),
              std::string::npos)
        << table->description;
  }
}

TEST(AudioInput, RefusalsSayWhy) {
  // One valid stereo file serves all three refusals: a channel past the last, a table option used
  // on audio, and the first 30 bytes alone, which still begin like a WAV file but end before any
  // samples.
  const std::string stereo = audio_bytes(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 8000, frames(10, 2));
  const struct {
    std::string bytes;
    ColumnChoice choice;
    const char* message;
  } cases[] = {
      {stereo, {std::nullopt, 3}, "in: --channel 3, but the file has 2 channels"},
      {stereo, {"2", std::nullopt}, "in: --column picks a column of a table; an audio file's "
                                    "channel is picked with --channel"},
      {stereo.substr(0, 30), {}, "in: looks like an audio file, but libsndfile cannot read it"},
  };
  for (const auto& c : cases) {
    try {
      read_audio(c.bytes, "in", c.choice);
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const InputError& e) {
      // Only the beginning is compared, so a message may go on after the expected text, for
      // instance with a reason from the library.
      EXPECT_EQ(std::string(e.what()).substr(0, std::string(c.message).size()), c.message);
    }
  }
}

// Input that is not audio gives an empty optional rather than an InputError, which leaves the
// caller free to read it as a table. "RIF" is one letter short of the mark that opens a WAV file.
TEST(AudioInput, TextIsNotAudio) {
  for (const char* text : {"1\n2\n", "", "# samples: 4\nindex,a,b\n", "RIF"})
    EXPECT_FALSE(read_audio(text, "in", {}).has_value()) << text;
}

}  // namespace
