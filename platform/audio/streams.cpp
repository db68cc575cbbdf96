/*
 * Keeps a decoding source for each stream and pushes its frames into the mixer's ring as room
 * appears. StartStream opens the file, resets the mixer's voice and fills it once, and
 * TopUpStreams refills both streams later. A source that ends, fails or cannot rewind ends its
 * stream and is dropped. The callers hold the platform lock, which guards the feeds.
 */
#include "platform/audio/streams.h"

#include <algorithm>
#include <array>
#include <memory>

namespace vardel {
namespace {

struct Feed {
  std::unique_ptr<SoundSource> source;
  bool loop = false;
};

// Never destroyed, like the mixer they feed: at the program's end the
// system closes their files.
Feed& FeedOf(Stream stream) {
  static auto* const feeds = new std::array<Feed, 2>;
  return (*feeds)[static_cast<int>(stream)];
}

void TopUp(Stream stream) {
  Feed& feed = FeedOf(stream);
  if (!feed.source) return;
  constexpr std::size_t kChunkFrames = 2048;
  std::array<std::int16_t, 2 * kChunkFrames> chunk;
  bool justRewound = false;  // an empty file must not loop for ever
  // Feeds at most 2048 frames per pass until the mixer has no room; the room drops to zero once
  // the stream is stopped or ended.
  for (std::size_t room; (room = TheMixer().streamRoom(stream)) > 0;) {
    const long frames = feed.source->read(chunk.data(), static_cast<long>(std::min(room, kChunkFrames)));
    if (frames > 0) {
      TheMixer().feedStream(stream, chunk.data(), static_cast<std::size_t>(frames));
      justRewound = false;
    } else if (frames == 0 && feed.loop && !justRewound && feed.source->rewind()) {
      justRewound = true;
    } else {
      TheMixer().endStream(stream);
      feed.source.reset();
      return;
    }
  }
}

}  // namespace

std::optional<VoiceTicket> StartStream(Stream stream, const char* path, bool loop) {
  // Stopping first drops the old source even when the new file fails to open.
  StopStream(stream);
  std::unique_ptr<SoundSource> source = OpenSoundSource(path);
  if (!source) return std::nullopt;
  FeedOf(stream) = {std::move(source), loop};
  // The mixer's voice is reset before the first feed, so that reset does not throw away the first
  // fill.
  const VoiceTicket ticket = TheMixer().startStream(stream);
  TopUp(stream);
  return ticket;
}

void StopStream(Stream stream) {
  TheMixer().stopStream(stream);
  FeedOf(stream).source.reset();
}

void TopUpStreams() {
  TopUp(Stream::kMusic);
  TopUp(Stream::kDirect);
}

}  // namespace vardel
