#pragma once
// SIGTERM, SIGINT and SIGHUP become close requests (plat::RequestClose), so
// that the program ends in its own order; "end the running copy" and Ctrl+C
// use this. Call once at start, before other threads exist, and stop at the end.
namespace plat {

bool WatchTerminationSignals();
// From here on, to the process's exit, the three signals are ignored: the
// program is ending, and a signal now (while its static objects go or the
// sanitizers look for leaks) must not end it with a status other than its
// own. Watching does not start again.
void StopWatchingTerminationSignals();

}  // namespace plat
