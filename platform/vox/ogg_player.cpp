#include "platform/vox/ogg_player.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>
#include <new>
#include <thread>

namespace plat {
namespace {

// What the decoder may hold ahead of the pulls: 32,768 frames, 0.74 s at
// 44,100 Hz, in pieces that each hold frames of one rate. A request of the
// mixer takes at most 2,400 frames (a block at 200,000 Hz).
constexpr size_t kPieceFrames = 1024;
constexpr size_t kPieces = 32;
constexpr size_t kMaxChannels = 2;
// How often a decoder with no room looks whether the device's pulls made
// some: the pulls do not tell it. Nothing is decoded before the first pull,
// so that a song started again and again costs no more than its start: the
// decoder looks for that pull every 5 ms at first, then less often, and the
// song is heard from the device's next block.
constexpr std::chrono::milliseconds kLookForRoom{50};
constexpr std::chrono::milliseconds kLookForFirstPull{5};

constexpr int32_t kEndless = std::numeric_limits<int32_t>::max();

}  // namespace

// A thread that decodes the songs handed to it, one at a time, into memory of
// its own; between songs it waits to be handed the next. Starting a song is
// then a word to a worker, not a new thread. Its lock and condition are the
// waits of its songs too: its own for room, and those of pulls by hand.
struct OggPlayer::Worker {
  bool Start() {
    try {
      thread = std::thread([this] { Run(); });
    } catch (const std::exception&) {
      return false;
    }
    return true;
  }

  // Whoever waits looks again; taking the lock orders this after a waiter's
  // look, so that it is not missed.
  void Wake() {
    { std::lock_guard<std::mutex> l(lock); }
    changed.notify_all();
  }

  // The owner's: true when the worker takes the song, now or once its song
  // let go is done with, which is at once unless a read of it waits.
  bool Take(Feed* song);

  // The owner's: ends the thread once its songs are let go (a read in
  // progress returns first).
  void End() {
    {
      std::lock_guard<std::mutex> l(lock);
      stop = true;
    }
    changed.notify_all();
    thread.join();
  }

  void Run();

  std::thread thread;
  std::mutex lock;
  std::condition_variable changed;
  std::atomic<int> pullsWaiting{0};
  Feed* feed = nullptr;  // the song decoded; null while it waits
  Feed* next = nullptr;  // the one after it
  bool stop = false;
};

// A song held: its decoder, owned by the worker decoding it, and the frames
// decoded ahead in a ring of pieces in the worker's memory, which the worker
// fills and the pulls take. A pull from the device takes no lock and wakes
// no one: the worker looks for room now and then. A mix rendered by hand that
// finds too little waits for a full ring, and wakes the worker once half of
// it is taken, so that the two take turns by the ring, not by the piece.
struct OggPlayer::Feed {
  Feed(std::unique_ptr<OggDecoder> song, std::atomic<int32_t>& loopCount)
      : decoder(std::move(song)),
        loops(loopCount),
        channels(static_cast<size_t>(decoder->Channels())),
        rate(decoder->Rate()) {
    decoder->SetCancel(&quit, &reading);
  }

  // The owner's, once it was let go: its worker is done with it at once, and
  // waits for no read (see OggDecoder::SetCancel).
  bool Leaving() const { return quit.load() && !reading.load(); }

  // The owner's: the decoding ends after the read in progress, when the
  // worker next looks (at once when it is handed another song).
  void Quit() {
    quit.store(true);
    Interrupt(true);
  }

  // While set, pulls take what is ready and never wait.
  void Interrupt(bool on) {
    interrupted.store(on);
    // Said after the flag, so that a pull that did not see it is counted.
    if (on && worker && worker->pullsWaiting.load() > 0) worker->Wake();
  }

  static size_t Pull(void* user, float* out, size_t frames, MIXERPULL* pull) {
    return static_cast<Feed*>(user)->Take(out, frames, *pull);
  }

  // Loops left are taken one at a time; SetLoopCount meanwhile wins.
  bool TakeALoop() {
    int32_t left = loops.load();
    if (left <= 0) return false;
    if (left != kEndless) loops.compare_exchange_strong(left, left - 1);
    return true;
  }

  // The worker's: false once it is to end.
  bool WaitForRoom(size_t t) {
    std::unique_lock<std::mutex> l(worker->lock);
    auto look = kLookForFirstPull;
    for (;;) {
      if (quit.load()) return false;
      if (pulled.load()) {
        if (t - head.load(std::memory_order_acquire) < kPieces) return true;
        look = kLookForRoom;
      }
      worker->changed.wait_for(l, look);
      look = std::min(2 * look, kLookForRoom);
    }
  }

  // The worker's, into its memory, until the song ends or is let go; at
  // once without memory.
  void Decode(float* memory) {
    samples = memory;
    bool fromTheTop = false;  // rewound, and nothing decoded since
    for (;;) {
      const size_t t = tail.load(std::memory_order_relaxed);
      if (!samples || !WaitForRoom(t)) break;
      // The piece is the worker's until the tail passes it.
      Piece& piece = pieces[t % kPieces];
      const size_t got = decoder->Read(Samples(t), kPieceFrames, &piece.rate);
      if (got == 0) {
        if (quit.load() || fromTheTop || !TakeALoop() || !decoder->Rewind()) break;
        fromTheTop = true;
        continue;
      }
      fromTheTop = false;
      piece.frames = got;
      // Stored before the waiting pulls are counted (seq_cst), as a pull
      // counts itself before it looks.
      tail.store(t + 1);
      if (t + 1 - head.load(std::memory_order_acquire) == kPieces && worker->pullsWaiting.load() > 0) worker->Wake();
    }
    // The file closes as the song ends.
    decoder.reset();
    ended.store(true);
    if (worker->pullsWaiting.load() > 0) worker->Wake();
  }

  float* Samples(size_t piece) const { return samples + (piece % kPieces) * kPieceFrames * channels; }

  // The pulls': no more is coming while the ring stays as it is.
  bool Full() const {
    return interrupted.load() || ended.load(std::memory_order_acquire) ||
           tail.load(std::memory_order_acquire) - head.load(std::memory_order_relaxed) == kPieces;
  }

  // The pulls': what a pull of `frames` at `at` can have is there.
  bool Ready(size_t frames, int32_t at) const {
    if (Full()) return true;
    const size_t h = head.load(std::memory_order_relaxed);
    const size_t t = tail.load(std::memory_order_acquire);
    size_t have = 0;
    for (size_t i = h; i != t; ++i) {
      const Piece& piece = pieces[i % kPieces];
      if (piece.rate != at) return true;
      have += piece.frames - (i == h ? taken : 0);
      if (have >= frames) return true;
    }
    return false;
  }

  size_t Take(float* out, size_t frames, MIXERPULL& pull) {
    const bool byHand = (pull.dwFlags & MIXERPULL_BY_HAND) != 0;
    if (!pulled.load(std::memory_order_relaxed)) pulled.store(true);
    if (byHand && !Ready(frames, pull.nRate)) {
      std::unique_lock<std::mutex> l(worker->lock);
      worker->pullsWaiting.fetch_add(1);
      // The worker decodes the whole ring now.
      worker->changed.notify_all();
      worker->changed.wait(l, [this] { return Full(); });
      worker->pullsWaiting.fetch_sub(1);
    }
    size_t h = head.load(std::memory_order_relaxed);
    const size_t t = tail.load(std::memory_order_acquire);
    size_t done = 0;
    bool freed = false;
    while (done < frames && h != t) {
      const Piece& piece = pieces[h % kPieces];
      if (piece.rate != pull.nRate) {
        // The next section plays at its own rate: the mixer goes over to it
        // after the frames written.
        pull.nRate = piece.rate;
        break;
      }
      const size_t n = std::min(piece.frames - taken, frames - done);
      std::memcpy(out + done * channels, Samples(h) + taken * channels, n * channels * sizeof(float));
      taken += n;
      done += n;
      if (taken == piece.frames) {
        taken = 0;
        head.store(++h, std::memory_order_release);
        freed = true;
      }
    }
    rate.store(pull.nRate);
    if (freed && byHand && t - h <= kPieces / 2) worker->Wake();
    return done;
  }

  struct Piece {
    size_t frames = 0;
    int32_t rate = 0;
  };

  std::unique_ptr<OggDecoder> decoder;
  std::atomic<int32_t>& loops;
  const size_t channels;
  // Who decodes it, set by the owner when it first plays, before any pull.
  Worker* worker = nullptr;
  std::atomic<bool> quit{false};
  std::atomic<bool> reading{false};
  std::atomic<bool> pulled{false};  // a pull came

  // Pieces head..tail-1 are the pulls' (one pull at a time, in the mixer's
  // order), the rest the worker's; each side moves its own end. The pulls
  // see the worker's memory once a piece is in it.
  Piece pieces[kPieces];
  float* samples = nullptr;
  std::atomic<size_t> head{0};
  std::atomic<size_t> tail{0};
  size_t taken = 0;                   // the pulls': frames taken of the head piece
  std::atomic<int32_t> rate;          // of the frames a pull takes next
  std::atomic<bool> ended{false};     // no piece will follow those held
  std::atomic<bool> finished{false};  // its worker is done with it
  std::atomic<bool> interrupted{false};
};

bool OggPlayer::Worker::Take(Feed* song) {
  {
    std::lock_guard<std::mutex> l(lock);
    if (stop || next || (feed && !feed->Leaving())) return false;
    (feed ? next : feed) = song;
  }
  changed.notify_all();
  return true;
}

void OggPlayer::Worker::Run() {
  // Made here, so that the first song's start does not wait for it.
  std::unique_ptr<float[]> memory(new (std::nothrow) float[kPieces * kPieceFrames * kMaxChannels]);
  std::unique_lock<std::mutex> l(lock);
  for (;;) {
    changed.wait(l, [this] { return feed != nullptr || stop; });
    if (!feed) break;
    Feed* song = feed;
    l.unlock();
    song->Decode(memory.get());
    l.lock();
    // Under the lock, so that Take never looks at a song the owner freed.
    feed = next;
    next = nullptr;
    song->finished.store(true);
  }
}

OggPlayer::OggPlayer() = default;

OggPlayer::~OggPlayer() {
  LetGo();
  for (auto& worker : m_workers) worker->End();
}

void OggPlayer::LetGo() {
  Stop();
  if (m_feed) {
    m_feed->Quit();
    if (m_feed->worker) m_letGo.push_back(std::move(m_feed));
    m_feed.reset();
  }
  // A song whose worker is inside a read is kept until the read returns.
  std::erase_if(m_letGo, [](const std::unique_ptr<Feed>& feed) { return feed->finished.load(); });
}

bool OggPlayer::Load(std::unique_ptr<OggDecoder> decoder) {
  LetGo();
  if (!decoder || !decoder->IsOpen()) return false;
  m_feed = std::make_unique<Feed>(std::move(decoder), m_loops);
  return true;
}

bool OggPlayer::Play(const MIXERHOST& host) {
  if (m_stream != 0) return true;
  if (!m_feed) return false;
  if (!m_feed->worker) {
    // A worker takes it, or a new one when each is busy (inside a read of a
    // song let go).
    Worker* taker = nullptr;
    for (auto& worker : m_workers) {
      m_feed->worker = worker.get();
      if (worker->Take(m_feed.get())) {
        taker = worker.get();
        break;
      }
    }
    if (!taker) {
      auto worker = std::make_unique<Worker>();
      if (!worker->Start()) {
        m_feed->worker = nullptr;
        return false;
      }
      m_feed->worker = worker.get();
      worker->Take(m_feed.get());
      m_workers.push_back(std::move(worker));
    }
  }
  m_feed->Interrupt(false);
  m_host = host;
  m_stream = host.AddStream(host.lpHost, m_feed->rate.load(), static_cast<int32_t>(m_feed->channels), &Feed::Pull,
                            m_feed.get());
  return m_stream != 0;
}

void OggPlayer::Stop() {
  if (m_stream == 0) return;
  // A pull waiting for the decoder returns, and the stream leaves at once.
  m_feed->Interrupt(true);
  m_host.RemoveStream(m_host.lpHost, m_stream);
  m_stream = 0;
}

void OggPlayer::Reset() {
  LetGo();
  m_loops.store(0);
}

void OggPlayer::SetLoopCount(int32_t count) { m_loops.store(std::max(count, 0)); }

}  // namespace plat
