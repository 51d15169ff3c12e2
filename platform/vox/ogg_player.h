#pragma once
// One song played into a host mixer's stream (mixer_host.h), decoded ahead
// of the mixer on a thread of its own: the object of the OGG plug-in does
// what this does. From the song's first pull on, the thread reads the file
// and decodes into a bounded buffer (32,768 frames, 0.74 s at 44,100 Hz);
// the mixer's pull only copies what is ready, taking no lock when the device
// renders, so that no lock of the mixer or of the caller is ever held across
// a read of the file. The thread stays for the next song. Part of the OGG
// plug-in and of its tests.
//
// Where the decoder falls behind (a read held up by the disk, or the song's
// first pull, before which nothing is decoded), a pull from the audio device
// takes what is ready and the rest of it is silence; the song goes on from
// where it stopped once the decoder catches up, late by that silence. A mix
// rendered by hand waits for the decoder instead, so that it holds every
// frame however fast it is rendered.
//
// The operations run on one thread at a time (the music manager's), and
// none of Load, Play, Stop, Reset and SetLoopCount waits for a read: a song
// let go while its thread is inside a read is left to end on its own.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/mixer_host.h"
#include "platform/vox/ogg_decoder.h"

namespace plat {

class OggPlayer {
 public:
  OggPlayer();
  // Stops and ends every thread it started, waiting for a read in progress:
  // afterwards nothing of it runs.
  ~OggPlayer();
  OggPlayer(const OggPlayer&) = delete;
  OggPlayer& operator=(const OggPlayer&) = delete;

  // Stops and lets go of the song held, then holds the decoder's song (an
  // open decoder) from its first frame. False, holding nothing, for a null
  // or closed decoder.
  bool Load(std::unique_ptr<OggDecoder> decoder);
  bool IsLoaded() const { return m_feed != nullptr; }
  // Puts the song into the host's mix from where it stands, handed at the
  // first Play to a thread that waits for a song (or is about to), or to a
  // new one. Nothing when it is in the mix already. False when it holds no
  // song, no thread starts or the host refuses it.
  bool Play(const MIXERHOST& host);
  // Takes the song out of the mix at once, keeping its position and what
  // was decoded ahead. When this returns no pull of it runs.
  void Stop();
  // Stops and lets go of the song, and the loop count becomes 0.
  void Reset();
  // How many times the song starts again from its first frame when it ends
  // (negative counts as 0). It is read when the decoder meets the end,
  // which is ahead of what is heard by what it holds.
  void SetLoopCount(int32_t count);

 private:
  struct Feed;
  struct Worker;
  void LetGo();

  std::vector<std::unique_ptr<Worker>> m_workers;  // the decoding threads
  std::unique_ptr<Feed> m_feed;                    // the song held
  std::vector<std::unique_ptr<Feed>> m_letGo;      // songs let go that a worker may still read
  std::atomic<int32_t> m_loops{0};
  MIXERHOST m_host{};
  uint32_t m_stream = 0;  // 0 while out of the mix
};

}  // namespace plat
