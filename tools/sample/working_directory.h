#pragma once
// Makes a folder the working directory for the object's life, as the
// records name their files relative to it: the sample's writer and the
// stress stages work inside a project's folder.
#include <filesystem>
#include <system_error>

class cWorkingDirectory {
 public:
  explicit cWorkingDirectory(const std::filesystem::path& to) {
    std::error_code ec;
    m_previous = std::filesystem::current_path(ec);
    std::filesystem::current_path(to, ec);
    m_bEntered = !ec;
  }
  ~cWorkingDirectory() {
    std::error_code ec;
    if (m_bEntered) std::filesystem::current_path(m_previous, ec);
  }
  cWorkingDirectory(const cWorkingDirectory&) = delete;
  cWorkingDirectory& operator=(const cWorkingDirectory&) = delete;
  bool Entered() const { return m_bEntered; }

 private:
  std::filesystem::path m_previous;
  bool m_bEntered = false;
};
