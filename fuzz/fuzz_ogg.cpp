// The OGG plug-in's memory decoder on arbitrary bytes: open, decode a bounded
// number of frames, start again from the top and decode a little more, twice.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/vox/ogg_decoder.h"

// The system's libvorbisfile loses a few bytes of some malformed headers
// inside its open (see fuzz_ogg_lsan.supp); only that open is suppressed, so
// a leak of the plug-in's own still stops the fuzzer. The library is built
// without frame pointers: the fast unwinder stops inside it, before its
// open, so allocations are unwound the slow way, through its unwind tables.
extern "C" const char* __lsan_default_suppressions() { return "leak:ov_open_callbacks\n"; }
extern "C" const char* __lsan_default_options() { return "fast_unwind_on_malloc=0"; }

namespace {

// Decodes up to `most` frames, or to the end. Every piece is within the
// request and of a rate the mixer plays.
void DecodeUpTo(plat::OggDecoder& decoder, std::vector<float>& frames, size_t most) {
  size_t total = 0;
  while (total < most) {
    int32_t rate = 0;
    const size_t got = decoder.Read(frames.data(), 1024, &rate);
    if (got == 0) return;
    if (got > 1024 || rate < 100 || rate > 200000) __builtin_trap();
    total += got;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plat::OggDecoder decoder;
  if (!decoder.Open(std::vector<uint8_t>(data, data + size))) return 0;
  const size_t channels = static_cast<size_t>(decoder.Channels());
  if (channels < 1 || channels > 2) __builtin_trap();
  std::vector<float> frames(channels * 1024);
  // A song met to its end starts again by a seek over what was found of it;
  // one cut short opens again from the top.
  DecodeUpTo(decoder, frames, 65536);
  if (decoder.Rewind()) DecodeUpTo(decoder, frames, 4096);
  if (decoder.Rewind()) decoder.Read(frames.data(), 1024);
  return 0;
}
