/*
 * Builds Ogg Vorbis test data with libvorbis and libogg. EncodeOgg encodes interleaved float
 * frames at a VBR quality and writes the three header packets ahead of the sound. It can repeat
 * the sound packets a number of times, with shifted granule positions, to make a longer stream
 * from one encode. BrokenPages takes a stream's sound pages, spoils each page's checksum and
 * repeats them up to a size. SineFrames makes a tone to encode.
 */
#include "support/ogg_writer.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>

namespace testsupport {
namespace {

void TakePages(ogg_stream_state& stream, std::string& out, bool flush) {
  ogg_page page;
  // Flushing also forces out a partly filled page; pageout takes only full pages.
  while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
    out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
  }
}

// An encoded sound packet, kept to be written again.
struct SoundPacket {
  std::string bytes;
  ogg_int64_t granule;
  bool last;
};

void PutPacket(ogg_stream_state& stream, std::string& out, const SoundPacket& p, ogg_int64_t shift) {
  ogg_packet packet{};
  packet.packet = reinterpret_cast<unsigned char*>(const_cast<char*>(p.bytes.data()));
  packet.bytes = static_cast<long>(p.bytes.size());
  // Shifting the granule position places a repeated packet later on the stream's timeline.
  packet.granulepos = p.granule + shift;
  packet.e_o_s = p.last ? 1 : 0;
  ogg_stream_packetin(&stream, &packet);
  TakePages(stream, out, false);
}

}  // namespace

std::string EncodeOgg(const std::vector<float>& frames, int rate, int channels, float quality, int times, int serial) {
  vorbis_info info;
  vorbis_info_init(&info);
  // Fewer than one channel, or a rate and quality the encoder rejects, gives an empty string.
  if (channels < 1 || vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
    vorbis_info_clear(&info);
    return std::string();
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, serial);

  std::string out;
  ogg_packet header, headerComment, headerCode;
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComment);
  ogg_stream_packetin(&stream, &headerCode);
  // Flushing here puts the headers on pages of their own, before any sound page.
  TakePages(stream, out, true);

  std::vector<SoundPacket> packets;
  // Trailing samples that do not fill a whole frame are dropped.
  const size_t total = frames.size() / static_cast<size_t>(channels);
  size_t fed = 0;
  for (;;) {
    // A write of 0 frames ends the stream; the blocks left then come out.
    const size_t n = std::min<size_t>(total - fed, 1024);
    if (n > 0) {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
      for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c)
          buffer[c][i] = frames[(fed + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)];
      fed += n;
    }
    vorbis_analysis_wrote(&dsp, static_cast<int>(n));
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        packets.push_back({std::string(reinterpret_cast<const char*>(packet.packet), static_cast<size_t>(packet.bytes)),
                           packet.granulepos, packet.e_o_s != 0});
        // With one pass, each packet is paged out at once; with more, packets are only kept until
        // the loop ends.
        if (times <= 1) PutPacket(stream, out, packets.back(), 0);
      }
    }
    if (n == 0) break;
  }
  // The first packet only primes the decoder and the last ends the stream:
  // the passes after the first repeat the ones between.
  if (times > 1 && packets.size() >= 3) {
    const size_t last = packets.size() - 1;
    // pass is the granule span from the first packet to the next-to-last one, and pass t shifts by
    // pass * t. For example, granules 0, 1024, 2048 and a last packet give a pass of 2048.
    const ogg_int64_t pass = packets[last - 1].granule - packets[0].granule;
    // The first pass writes every packet but the last, unshifted.
    for (size_t i = 0; i < last; ++i) PutPacket(stream, out, packets[i], 0);
    for (int t = 1; t < times; ++t)
      for (size_t i = 1; i < last; ++i) PutPacket(stream, out, packets[i], pass * t);
    // The last packet, which ends the stream, carries the final pass's shift.
    PutPacket(stream, out, packets[last], pass * (times - 1));
  } else if (times > 1) {
    // With fewer than 3 packets there is nothing between to repeat, so each packet is written
    // once, unshifted.
    for (const SoundPacket& p : packets) PutPacket(stream, out, p, 0);
  }
  TakePages(stream, out, true);

  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

std::string BrokenPages(const std::string& song, size_t bytes) {
  // The third page is the first of sound; a page's checksum is at 22.
  const size_t sound = song.find("OggS", song.find("OggS", 1) + 1);
  std::string pages = song.substr(sound);
  // XOR with 0x55 changes a byte at offset 22 of each page, so the page no longer matches its
  // stored checksum.
  for (size_t at = pages.find("OggS"); at != std::string::npos; at = pages.find("OggS", at + 1)) pages[at + 22] ^= 0x55;
  std::string out;
  while (out.size() < bytes) out += pages;
  return out;
}

std::vector<float> SineFrames(double hz, double amplitude, int rate, int channels, size_t frames) {
  constexpr double kPi = 3.14159265358979323846;
  std::vector<float> out(frames * static_cast<size_t>(channels));
  for (size_t i = 0; i < frames; ++i) {
    // The phase comes from the sample index, and every channel of a frame gets the same value.
    const float v = static_cast<float>(amplitude * std::sin(2 * kPi * hz * static_cast<double>(i) / rate));
    for (int c = 0; c < channels; ++c) out[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] = v;
  }
  return out;
}

}  // namespace testsupport
