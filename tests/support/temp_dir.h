// A scratch directory that becomes the working directory for the test's lifetime, as the
// magazine reads its files from the directory it is started in.
#pragma once
#include <string>

namespace test {

class ScopedIssueDir {
 public:
  ScopedIssueDir();
  ~ScopedIssueDir();
  ScopedIssueDir(const ScopedIssueDir&) = delete;
  ScopedIssueDir& operator=(const ScopedIssueDir&) = delete;

  const std::string& path() const { return path_; }
  // Writes a file in the directory; `mode` sets its permission bits.
  void write(const std::string& name, const std::string& bytes, unsigned mode = 0644) const;

 private:
  std::string path_;
  std::string old_cwd_;
};

}  // namespace test
