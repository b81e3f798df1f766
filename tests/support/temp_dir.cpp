/*
 * Makes a unique directory under the system temp path and changes into it. The destructor goes
 * back to the old working directory, then deletes the whole tree. Error codes are taken there, so
 * a failure never throws.
 */
#include "support/temp_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace test {

ScopedIssueDir::ScopedIssueDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "dhissueXXXXXX").string();
  // mkdtemp fills in the XXXXXX inside tmpl itself, so tmpl then holds the real path.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
  old_cwd_ = std::filesystem::current_path().string();
  std::filesystem::current_path(path_);
}

ScopedIssueDir::~ScopedIssueDir() {
  std::error_code ec;
  // Leaves the directory before removing it.
  std::filesystem::current_path(old_cwd_, ec);
  std::filesystem::remove_all(path_, ec);
}

void ScopedIssueDir::write(const std::string& name, const std::string& bytes,
                           unsigned mode) const {
  const std::string p = path_ + "/" + name;
  {
    // The inner scope closes the stream, flushing the bytes, before chmod runs.
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  ::chmod(p.c_str(), mode);
}

}  // namespace test
