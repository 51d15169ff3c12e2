#include "platform/x_errors.h"

#include <X11/Xproto.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdlib>

#include "platform/xlib_calls.h"

namespace plat::detail {
namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
std::atomic<ErrorHandler> g_xlibDefault{nullptr};

// SDL wakes the main thread's event wait from other threads with an event
// sent to one of the program's windows, on a connection of its own. The main
// thread may have destroyed that window a moment before (a dialog that just
// closed): the server answers BadWindow for a wake-up that no longer
// matters. Every other error goes to Xlib's own handler, as before.
int OnXError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  const ErrorHandler xlibDefault = g_xlibDefault.load();
  return xlibDefault ? xlibDefault(display, error) : 0;
}

}  // namespace

void HandXErrorsFirst() {
  if (!std::getenv("DISPLAY")) return;
  // SDL's video puts back, when it ends, the handler it found when it began.
  // Xlib's own would then end the process for a late answer to a wake-up
  // (one comes while SDL closes its connections), so ours is there first.
  // libX11 is loaded a moment before SDL loads it, and stays.
  void* x11 = dlopen("libX11.so.6", RTLD_NOW);
  if (!x11) return;
  using SetHandler = ErrorHandler (*)(ErrorHandler);
  const auto set = reinterpret_cast<SetHandler>(dlsym(x11, "XSetErrorHandler"));
  if (!set) return;
  const ErrorHandler before = set(OnXError);
  if (before && before != OnXError) g_xlibDefault.store(before);
}

void WatchXErrors() {
  const XlibCalls* x = Xlib();
  if (!x) return;
  // SDL put a handler of its own over ours; Xlib's own is known already
  // when ours came first.
  if (g_xlibDefault.load()) {
    x->setErrorHandler(OnXError);
    return;
  }
  // Null puts Xlib's own handler back; setting the next one hands it over.
  x->setErrorHandler(nullptr);
  const ErrorHandler xlibDefault = x->setErrorHandler(OnXError);
  if (xlibDefault && xlibDefault != OnXError) g_xlibDefault.store(xlibDefault);
}

}  // namespace plat::detail
