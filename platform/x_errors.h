#pragma once
// X protocol errors that are no fault of the program: Xlib's own handler
// would end the process for any of them.
namespace plat::detail {

// Called by the window system once its X11 connection is open.
void WatchXErrors();

}  // namespace plat::detail
