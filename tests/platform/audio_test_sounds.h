// Sound files made by the tests: WAV files byte by byte, Ogg Vorbis files
// through the encoder.
#pragma once

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vardel {

// Appends `size` bytes, lowest first: PutLittle(b, 0x1234, 2) adds 0x34, then 0x12.
inline void PutLittle(std::string& bytes, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>(value >> (8 * i)));
}

// Overwrites bytes already in place; at + size must not exceed bytes.size(), since operator[] does
// no bounds check.
inline void PatchLittle(std::string& bytes, std::size_t at, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

inline std::string Samples16(const std::vector<std::int16_t>& samples) {
  std::string bytes;
  // The cast to uint16 keeps the two's-complement bits, so -1 is written as 0xFF 0xFF.
  for (std::int16_t sample : samples) PutLittle(bytes, static_cast<std::uint16_t>(sample), 2);
  return bytes;
}

// A PCM WAV file: "fmt " at byte 12 (tag 20, channels 22, rate 24, block
// align 32, bits 34), "data" with its size at byte 40.
inline std::string MakeWav(int channels, int rate, int bits, const std::string& data) {
  std::string wav = "RIFF";
  // The RIFF size counts everything after this field: "WAVE" (4), the fmt chunk (8 + 16) and the
  // data header (8), which is 36, plus the data.
  PutLittle(wav, static_cast<std::uint32_t>(36 + data.size()), 4);
  wav += "WAVEfmt ";
  PutLittle(wav, 16, 4);
  // Format tag 1 marks uncompressed PCM.
  PutLittle(wav, 1, 2);
  PutLittle(wav, static_cast<std::uint32_t>(channels), 2);
  PutLittle(wav, static_cast<std::uint32_t>(rate), 4);
  // Byte rate: 44100 × 2 × 16 / 8 gives 176400 for the mixing format.
  PutLittle(wav, static_cast<std::uint32_t>(rate * channels * bits / 8), 4);
  PutLittle(wav, static_cast<std::uint32_t>(channels * bits / 8), 2);
  PutLittle(wav, static_cast<std::uint32_t>(bits), 2);
  wav += "data";
  PutLittle(wav, static_cast<std::uint32_t>(data.size()), 4);
  return wav + data;
}

// 16-bit stereo at the mixing rate: what the mixer plays unchanged.
inline std::string MakeMixRateWav(const std::vector<std::int16_t>& interleaved) {
  return MakeWav(2, 44100, 16, Samples16(interleaved));
}

// An Ogg Vorbis file of the interleaved samples (-1 to 1).
inline std::string EncodeVorbis(int channels, int rate, const std::vector<float>& interleaved) {
  vorbis_info info;
  vorbis_info_init(&info);
  vorbis_encode_init_vbr(&info, channels, rate, 0.5f);
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);

  std::string file;
  ogg_page page;
  // Drains whatever pages `next` hands back; ogg_stream_flush also forces out a partly filled
  // page, ogg_stream_pageout only full ones.
  const auto takePages = [&](int (*next)(ogg_stream_state*, ogg_page*)) {
    while (next(&stream, &page) != 0) {
      file.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
      file.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
    }
  };
  ogg_packet headers[3];
  vorbis_analysis_headerout(&dsp, &comment, &headers[0], &headers[1], &headers[2]);
  for (ogg_packet& header : headers) ogg_stream_packetin(&stream, &header);
  // The three header packets are flushed onto their own pages before any audio, as a Vorbis stream
  // must begin.
  takePages(ogg_stream_flush);

  // The integer division drops a trailing partial frame.
  const int frames = static_cast<int>(interleaved.size()) / channels;
  float** buffer = vorbis_analysis_buffer(&dsp, frames);
  for (int frame = 0; frame < frames; ++frame) {
    // The encoder takes one buffer per channel, so the interleaved input is split up here.
    for (int channel = 0; channel < channels; ++channel)
      buffer[channel][frame] = interleaved[frame * channels + channel];
  }
  vorbis_analysis_wrote(&dsp, frames);
  // A zero count marks the end of the stream, so the last blocks come out of blockout below.
  vorbis_analysis_wrote(&dsp, 0);
  ogg_packet packet;
  while (vorbis_analysis_blockout(&dsp, &block) == 1) {
    vorbis_analysis(&block, nullptr);
    vorbis_bitrate_addblock(&block);
    while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
      ogg_stream_packetin(&stream, &packet);
      takePages(ogg_stream_pageout);
    }
  }
  // Writes the final, partly filled page.
  takePages(ogg_stream_flush);

  // Clears in reverse order of the inits.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return file;
}

}  // namespace vardel
