/*
 * Decodes audio held in memory through libsndfile's virtual I/O and copies one channel into an
 * InputTable. The callbacks share a MemoryFile, which holds the bytes and the read position. Bytes
 * that libsndfile refuses give an empty result, so that the caller can try another format, unless
 * they begin with a known audio signature, in which case the refusal is thrown as an error.
 */
#include "audio_input.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <sndfile.h>

#include "quoted_text.h"

namespace spectrum {
namespace {

// libsndfile reads from the bytes already in memory, so that standard input
// and files are read the same way.
struct MemoryFile {
  // Only a reference, so the string must outlive the open handle.
  const std::string& bytes;
  sf_count_t position = 0;
};

sf_count_t memory_length(void* user) {
  return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size());
}

// Clamping keeps the position within 0..size, which memory_read needs for a count that is not
// negative. With 100 bytes, seeking 10 past the end lands on 100.
sf_count_t memory_seek(sf_count_t offset, int whence, void* user) {
  auto& file = *static_cast<MemoryFile*>(user);
  const sf_count_t size = static_cast<sf_count_t>(file.bytes.size());
  sf_count_t target = offset;
  if (whence == SEEK_CUR) target += file.position;
  if (whence == SEEK_END) target += size;
  file.position = std::clamp<sf_count_t>(target, 0, size);
  return file.position;
}

sf_count_t memory_read(void* destination, sf_count_t count, void* user) {
  auto& file = *static_cast<MemoryFile*>(user);
  const sf_count_t size = static_cast<sf_count_t>(file.bytes.size());
  // A read near the end is cut short: at position 96 of 100, a request for 10 bytes returns 4, and
  // the next returns 0.
  const sf_count_t n = std::min(count, size - file.position);
  std::memcpy(destination, file.bytes.data() + file.position, static_cast<std::size_t>(n));
  file.position += n;
  return n;
}

sf_count_t memory_write(const void*, sf_count_t, void*) { return 0; }

sf_count_t memory_tell(void* user) { return static_cast<MemoryFile*>(user)->position; }

// The first bytes of the container formats libsndfile reads; a file that
// starts with one of these and is refused gets libsndfile's reason, not a
// complaint that it holds no numbers.
bool starts_like_audio(const std::string& bytes) {
  for (const char* magic : {"RIFF", "RIFX", "RF64", "FORM", "fLaC", "OggS", ".snd", "caff", "wvpk"})
    if (bytes.compare(0, std::strlen(magic), magic) == 0) return true;
  return false;
}

std::string format_name(SNDFILE* file, int format) {
  SF_FORMAT_INFO info{};
  // The mask drops the sample encoding and byte order, leaving the container type to look up.
  info.format = format & SF_FORMAT_TYPEMASK;
  if (sf_command(file, SFC_GET_FORMAT_INFO, &info, sizeof info) != 0 || info.name == nullptr)
    return "audio";
  return info.name;
}

}  // namespace

std::optional<InputTable> read_audio(const std::string& bytes, const std::string& source,
                                     const ColumnChoice& choice) {
  SF_VIRTUAL_IO io{memory_length, memory_seek, memory_read, memory_write, memory_tell};
  MemoryFile memory{bytes};
  SF_INFO info{};
  SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &memory);
  const std::string name = escaped_text(source);
  if (file == nullptr) {
    if (starts_like_audio(bytes))
      throw InputError(name + ": looks like an audio file, but libsndfile cannot read it: " +
                       sf_strerror(nullptr));
    return std::nullopt;
  }
  // Closes the handle on every way out below, including the throws. It is declared after the
  // MemoryFile, so it is destroyed first, while the callbacks' data still exists.
  struct Closer {
    SNDFILE* f;
    ~Closer() { sf_close(f); }
  } closer{file};

  // Tested only once the input is known to be audio, because --column is valid for text tables.
  if (choice.column)
    throw InputError(name + ": --column picks a column of a table; an audio file's channel is "
                            "picked with --channel");
  const std::int64_t channels = info.channels;
  const std::int64_t channel = choice.channel.value_or(1);
  if (channel > channels)
    throw InputError(name + ": --channel " + std::to_string(channel) + ", but the file has " +
                     std::to_string(channels) + (channels == 1 ? " channel" : " channels"));
  if (info.frames > std::numeric_limits<std::int32_t>::max())
    throw InputError(name + ": " + std::to_string(info.frames) +
                     " frames; at most 2147483647 values can be transformed");

  InputTable table;
  table.columns = Columns::kSamples;
  table.source = source;
  table.rate = info.samplerate;
  table.description = format_name(file, info.format) + ", channel " + std::to_string(channel) +
                      " of " + std::to_string(channels);
  // The announced frame count only sizes the reservation; the read loop decides how many samples
  // there are.
  table.first.reserve(static_cast<std::size_t>(std::max<sf_count_t>(info.frames, 0)));
  constexpr sf_count_t kFramesPerRead = 8192;
  std::vector<double> frames(static_cast<std::size_t>(kFramesPerRead * channels));
  sf_count_t got;
  // Frames are interleaved: in a stereo file, channel 2 of frame 3 is at 3 * 2 + 2 - 1 = 7.
  while ((got = sf_readf_double(file, frames.data(), kFramesPerRead)) > 0)
    for (sf_count_t i = 0; i < got; ++i)
      table.first.push_back(frames[static_cast<std::size_t>(i * channels + channel - 1)]);
  // The loop also ends when a read fails, so the error state tells a failure from the end of the
  // data.
  if (sf_error(file) != SF_ERR_NO_ERROR)
    throw InputError(name + ": cannot read the audio: " + sf_strerror(file));
  return table;
}

}  // namespace spectrum
