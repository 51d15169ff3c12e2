#pragma once
// Opening a file for reading only when it is a regular file, without ever
// waiting: a FIFO opens at once without a writer and is refused with
// everything else that is no regular file. Header-only, for the plug-ins too.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace plat {

// The descriptor of the regular file at `hostPath`, opened for reading, with
// `st` its status; -1 with errno set otherwise. `notAFile` tells a path that
// opened but is a folder, FIFO, device or socket (`st` then says which;
// errno is EISDIR or EINVAL).
inline int OpenRegularFile(const std::string& hostPath, struct stat& st, bool& notAFile) {
  notAFile = false;
  const int fd = ::open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    notAFile = true;
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return -1;
  }
  // A regular file's reads wait for the disk as they always do.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace plat
