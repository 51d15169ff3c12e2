#include "platform/x_errors.h"

#include <X11/Xproto.h>

#include <atomic>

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

void WatchXErrors() {
  const XlibCalls* x = Xlib();
  if (!x) return;
  // Null puts Xlib's own handler back; setting the next one hands it over.
  x->setErrorHandler(nullptr);
  const ErrorHandler xlibDefault = x->setErrorHandler(OnXError);
  if (xlibDefault && xlibDefault != OnXError) g_xlibDefault.store(xlibDefault);
}

}  // namespace plat::detail
