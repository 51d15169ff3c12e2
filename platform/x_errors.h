#pragma once
// X protocol errors that are no fault of the program: Xlib's own handler
// would end the process for any of them.
namespace plat::detail {

// Called by the window system before SDL's video starts, so that what SDL
// puts back when its video ends is this handler, not Xlib's own.
void HandXErrorsFirst();
// Called by the window system once its X11 connection is open.
void WatchXErrors();

}  // namespace plat::detail
