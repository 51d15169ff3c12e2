// The OGG plug-in's decoder on songs written by the tests' encoder: chained
// sections at their own rates, and loops over songs with whatever follows
// their end.
#include "platform/vox/ogg_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "support/ogg_writer.h"

using testsupport::EncodeOgg;
using testsupport::SineFrames;

namespace {

// A song's bytes that count what is read from `end` on.
class CountingSource final : public plat::OggSource {
 public:
  CountingSource(const std::string& bytes, size_t end, size_t* pastEnd)
      : m_bytes(plat::MemorySource(std::vector<uint8_t>(bytes.begin(), bytes.end()))), m_end(end), m_pastEnd(pastEnd) {}
  long Read(void* out, size_t bytes) override {
    const long got = m_bytes->Read(out, bytes);
    const size_t to = m_pos + static_cast<size_t>(std::max(got, 0L));
    if (to > m_end) *m_pastEnd += to - std::max(m_pos, m_end);
    m_pos = to;
    return got;
  }
  bool Seek(uint64_t offset) override {
    if (!m_bytes->Seek(offset)) return false;
    m_pos = static_cast<size_t>(offset);
    return true;
  }

 private:
  std::unique_ptr<plat::OggSource> m_bytes;
  size_t m_pos = 0;
  size_t m_end;
  size_t* m_pastEnd;
};

// A pass of the song: its frames, and the rate of each.
struct Pass {
  std::vector<float> frames;
  std::vector<int32_t> rates;
};

// Reads in pieces of an odd size, so that sections end inside them.
Pass Decode(plat::OggDecoder& decoder) {
  Pass pass;
  std::vector<float> piece(2 * 777);
  for (;;) {
    int32_t rate = 0;
    const size_t got = decoder.Read(piece.data(), 777, &rate);
    if (got == 0) break;
    const size_t values = got * static_cast<size_t>(decoder.Channels());
    pass.frames.insert(pass.frames.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(values));
    pass.rates.insert(pass.rates.end(), got, rate);
  }
  return pass;
}

Pass DecodeAlone(const std::string& bytes) {
  plat::OggDecoder decoder;
  EXPECT_TRUE(decoder.Open(std::vector<uint8_t>(bytes.begin(), bytes.end())));
  return Decode(decoder);
}

}  // namespace

TEST(OggDecoder, ChainedSectionsDecodeAsEachAloneAtTheirOwnRates) {
  const std::string a = EncodeOgg(SineFrames(441, 0.5, 22050, 1, 10001), 22050, 1, 0.4f, 1, 1);
  const std::string b = EncodeOgg(SineFrames(882, 0.5, 44100, 1, 9000), 44100, 1, 0.4f, 1, 2);
  const std::string c = EncodeOgg(SineFrames(661.5, 0.25, 22050, 1, 5003), 22050, 1, 0.4f, 1, 3);
  Pass alone;
  for (const std::string* section : {&a, &b, &c}) {
    Pass p = DecodeAlone(*section);
    alone.frames.insert(alone.frames.end(), p.frames.begin(), p.frames.end());
  }
  alone.rates.insert(alone.rates.end(), 10001, 22050);
  alone.rates.insert(alone.rates.end(), 9000, 44100);
  alone.rates.insert(alone.rates.end(), 5003, 22050);

  const std::string chain = a + b + c;
  plat::OggDecoder decoder;
  ASSERT_TRUE(decoder.Open(std::vector<uint8_t>(chain.begin(), chain.end())));
  EXPECT_EQ(decoder.Rate(), 22050);
  // The first pass reads the chain as it comes; the next ones seek in it.
  for (int pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE(pass);
    if (pass > 0) {
      ASSERT_TRUE(decoder.Rewind());
    }
    const Pass p = Decode(decoder);
    EXPECT_TRUE(p.frames == alone.frames);
    EXPECT_EQ(p.rates, alone.rates);
  }
}

TEST(OggDecoder, ALoopIsTheSongAgainAndReadsNothingPastItsEnd) {
  const std::string song = EncodeOgg(SineFrames(441, 0.5, 44100, 2, 30000), 44100, 2);
  const std::string chain = EncodeOgg(SineFrames(441, 0.5, 22050, 2, 7000), 22050, 2, 0.4f, 1, 1) +
                            EncodeOgg(SineFrames(882, 0.5, 44100, 1, 6000), 44100, 1, 0.4f, 1, 2);
  struct Case {
    const char* name;
    std::string bytes, after;
  };
  for (const Case& c : {Case{"a song alone", song, ""}, Case{"zeros after", song, std::string(1 << 20, '\0')},
                        Case{"pages of bad checksums after", song, testsupport::BrokenPages(song, 1 << 19)},
                        Case{"a chain, zeros after", chain, std::string(1 << 20, '\0')}}) {
    SCOPED_TRACE(c.name);
    size_t pastEnd = 0;
    plat::OggDecoder decoder;
    ASSERT_TRUE(decoder.Open(std::make_unique<CountingSource>(c.bytes + c.after, c.bytes.size(), &pastEnd)));
    const Pass first = Decode(decoder);
    EXPECT_TRUE(first.frames == DecodeAlone(c.bytes).frames);
    // The first pass read on to the end of the source to find the song's.
    EXPECT_EQ(pastEnd, c.after.size());
    pastEnd = 0;
    for (int loop = 1; loop <= 2; ++loop) {
      SCOPED_TRACE(loop);
      ASSERT_TRUE(decoder.Rewind());
      EXPECT_TRUE(Decode(decoder).frames == first.frames);
    }
    EXPECT_EQ(pastEnd, 0u);
  }
}

TEST(OggDecoder, ASongCutInItsSoundLoopsWhatItHolds) {
  // Ten seconds, so that the sound spans many pages after the headers.
  const size_t n = 441000;
  const std::string song = EncodeOgg(SineFrames(441, 0.5, 44100, 1, n), 44100, 1);
  const std::string cut = song.substr(0, song.size() / 2);
  plat::OggDecoder decoder;
  ASSERT_TRUE(decoder.Open(std::vector<uint8_t>(cut.begin(), cut.end())));
  const Pass first = Decode(decoder);
  EXPECT_GT(first.frames.size(), n / 5);
  EXPECT_LT(first.frames.size(), n * 4 / 5);
  ASSERT_TRUE(decoder.Rewind());
  EXPECT_TRUE(Decode(decoder).frames == first.frames);
}
