#include "platform/x_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>

#include <atomic>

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

void WatchXErrors() {
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!x11) return;
  using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
  if (auto set = reinterpret_cast<SetErrorHandler>(dlsym(x11, "XSetErrorHandler"))) {
    // Null puts Xlib's own handler back; setting the next one hands it over.
    set(nullptr);
    const ErrorHandler xlibDefault = set(OnXError);
    if (xlibDefault && xlibDefault != OnXError) g_xlibDefault.store(xlibDefault);
  }
  dlclose(x11);  // SDL keeps it loaded
}

}  // namespace plat::detail
