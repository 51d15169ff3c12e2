// libvox.so: the OGG decoder plug-in. Each object plays one file through one
// stream of the host's mixer, decoded ahead on a thread of its own while it
// plays. Only the two entry points are exported.
#include <memory>
#include <mutex>
#include <new>

#include "platform/vox/ogg_player.h"
#include "platform/vox/vox_api.h"

#define VOX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::mutex g_hostLock;
MIXERHOST g_host{};
bool g_hasHost = false;

bool CurrentHost(MIXERHOST& out) {
  std::lock_guard<std::mutex> lock(g_hostLock);
  out = g_host;
  return g_hasHost;
}

// The player keeps the file's reading off the mixer's pull and off these
// calls (ogg_player.h).
class cOggVox final : public cVoxObject {
 public:
  int32_t Load(const char* hostPath) override {
    m_player.Load(nullptr);
    if (!hostPath || !hostPath[0]) return 0;
    auto decoder = std::make_unique<plat::OggDecoder>();
    if (!decoder->OpenFile(hostPath)) return 0;
    return m_player.Load(std::move(decoder)) ? 1 : 0;
  }

  int32_t Play() override {
    if (!m_player.IsLoaded()) return 0;
    MIXERHOST host;
    if (!CurrentHost(host)) return 0;
    return m_player.Play(host) ? 1 : 0;
  }

  int32_t Stop() override {
    m_player.Stop();
    return 1;
  }

  int32_t Reset() override {
    m_player.Reset();
    return 1;
  }

  int32_t SetLoopCount(int32_t count) override {
    m_player.SetLoopCount(count);
    return 1;
  }

  int32_t Reserved1() override { return 0; }
  int32_t Reserved2() override { return 0; }
  int32_t Reserved3() override { return 0; }
  int32_t Reserved4() override { return 0; }

  void Destroy() override { delete this; }

 private:
  ~cOggVox() = default;

  plat::OggPlayer m_player;
};

}  // namespace

VOX_EXPORT cVoxObject* CreateVox(void) { return new (std::nothrow) cOggVox(); }

VOX_EXPORT int32_t VoxAttachHost(const MIXERHOST* host) {
  std::lock_guard<std::mutex> lock(g_hostLock);
  if (!host) {
    g_host = MIXERHOST{};
    g_hasHost = false;
    return 1;
  }
  if (host->dwVersion != MIXERHOST_VERSION || !host->AddStream || !host->RemoveStream) return 0;
  g_host = *host;
  g_hasHost = true;
  return 1;
}
