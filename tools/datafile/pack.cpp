/*
 * Assemble lays each record's bytes at its slot's start with kFill in the gaps, and checks that
 * every slot has a record, none overruns the next slot's start and every record has a slot. It
 * keeps checking after the first refusal, so one call reports every problem, but then returns an
 * empty image. WriteAtomically puts a finished image on disk through a temporary file and a
 * rename.
 */
#include "datafile/pack.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace datafile {

namespace {

std::string Describe(const Slot& s) {
  return std::string(KindName(s.kind)) + " " + std::to_string(s.article) + " (\"" + s.label + "\")";
}

}  // namespace

Image Assemble(std::span<const Slot> slots, const std::map<int, std::vector<uint8_t>>& records,
               const std::map<int, std::string>& names) {
  Image img;
  auto name_of = [&](int n) {
    auto it = names.find(n);
    return it == names.end() ? std::string("article ") + std::to_string(n) : it->second;
  };
  auto refuse = [&](Problem p) {
    if (!img.refusal) img.refusal = p;
    img.problems.push_back(std::move(p));
  };
  for (const Slot& s : slots) {
    auto rec = records.find(s.article);
    if (rec == records.end()) {
      refuse(Problem{"", 0, 0,
                     "no source for " + Describe(s) + ": give one as " + std::to_string(s.article) +
                         "=FILE"});
      continue;
    }
    // Example: offset 99 starts the record at 100, so 40 bytes end it at 140; a next slot starting
    // at 130 gives an overrun of 10 bytes.
    const int64_t end = s.start() + static_cast<int64_t>(rec->second.size());
    const int64_t limit = SlotLimitIn(slots, s);
    if (limit >= 0 && end > limit) {
      const Slot* next = nullptr;
      for (const Slot& t : slots)
        if (t.start() == limit) next = &t;
      refuse(Problem{
          name_of(s.article), 0, 0,
          "the record of " + Describe(s) + " is " + std::to_string(rec->second.size()) +
              " bytes from offset " + std::to_string(s.start()) + " and overruns the start of " +
              (next ? Describe(*next) : std::string("the next record")) + " at offset " +
              std::to_string(limit) + " by " + std::to_string(end - limit) + " bytes"});
      continue;
    }
    // After the first refusal, later records are still checked for room but no longer copied,
    // since the image is cleared anyway.
    if (img.refusal) continue;
    if (img.bytes.size() < static_cast<size_t>(end)) img.bytes.resize(static_cast<size_t>(end), kFill);
    std::copy(rec->second.begin(), rec->second.end(), img.bytes.begin() + s.start());
  }
  for (const auto& [n, bytes] : records) {
    bool placed = false;
    for (const Slot& s : slots) placed |= s.article == n;
    if (!placed)
      refuse(Problem{name_of(n), 0, 0, "article " + std::to_string(n) + " has no record in the data file"});
  }
  if (img.refusal) img.bytes.clear();
  return img;
}

std::optional<Refusal> WriteAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
  // mkstemp replaces the six X's and creates the file in path's own folder, so the rename stays in
  // one place; the file starts as 0600, hence the fchmod below.
  std::string tmp = path + ".XXXXXX";
  const int fd = mkstemp(tmp.data());
  if (fd < 0) return Refusal{path, 0, 0, std::string("cannot create a file beside it: ") + std::strerror(errno)};
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // Saved before fchmod, fsync and close can overwrite errno, so a failed write reports its own
  // cause.
  const int saved = errno;
  const bool ok = done == bytes.size() && fchmod(fd, 0644) == 0 && fsync(fd) == 0;
  if (close(fd) != 0 || !ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    const int err = ok ? errno : saved;
    // Removed on every failure, so nothing is left behind and path stays untouched until the
    // rename succeeds.
    unlink(tmp.c_str());
    return Refusal{path, 0, 0, std::string("cannot write the file: ") + std::strerror(err)};
  }
  return std::nullopt;
}

}  // namespace datafile
