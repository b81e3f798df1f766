#include "datafile/pack.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "datafile/slots.h"

namespace datafile {

namespace {

std::string Describe(const Slot& s) {
  return std::string(KindName(s.kind)) + " " + std::to_string(s.article) + " (\"" + s.label + "\")";
}

}  // namespace

Image Assemble(const std::map<int, std::vector<uint8_t>>& records,
               const std::map<int, std::string>& names) {
  Image img;
  auto name_of = [&](int n) {
    auto it = names.find(n);
    return it == names.end() ? std::string("article ") + std::to_string(n) : it->second;
  };
  for (const Slot& s : Slots()) {
    auto rec = records.find(s.article);
    if (rec == records.end()) {
      img.refusal = Refusal{"", 0, "no source for " + Describe(s)};
      img.bytes.clear();
      return img;
    }
    const int64_t end = s.start() + static_cast<int64_t>(rec->second.size());
    const int64_t limit = SlotLimit(s);
    if (limit >= 0 && end > limit) {
      const Slot* next = nullptr;
      for (const Slot& t : Slots())
        if (t.start() == limit) next = &t;
      img.refusal = Refusal{
          name_of(s.article), 0,
          "the record of " + Describe(s) + " is " + std::to_string(rec->second.size()) +
              " bytes from offset " + std::to_string(s.start()) + " and overruns the start of " +
              (next ? Describe(*next) : std::string("the next record")) + " at offset " +
              std::to_string(limit) + " by " + std::to_string(end - limit) + " bytes"};
      img.bytes.clear();
      return img;
    }
    if (img.bytes.size() < static_cast<size_t>(end)) img.bytes.resize(static_cast<size_t>(end), kFill);
    std::copy(rec->second.begin(), rec->second.end(), img.bytes.begin() + s.start());
  }
  for (const auto& [n, bytes] : records) {
    if (!FindSlot(n)) {
      img.refusal = Refusal{name_of(n), 0,
                            "article " + std::to_string(n) + " has no record in the data file"};
      img.bytes.clear();
      return img;
    }
  }
  return img;
}

Image Pack(const SourceMap& sources) {
  std::map<int, std::vector<uint8_t>> records;
  for (const auto& [n, path] : sources) {
    const Slot* slot = FindSlot(n);
    if (!slot)
      return Image{{}, Refusal{path, 0, "article " + std::to_string(n) + " has no record in the data file"}};
    std::vector<uint8_t> src;
    if (auto err = ReadSource(path, src)) return Image{{}, err};
    Record rec = slot->kind == Kind::Article ? ArticleRecord(src, path) : ArtRecord(src, path);
    if (rec.refusal) return Image{{}, rec.refusal};
    records[n] = std::move(rec.bytes);
  }
  return Assemble(records, sources);
}

std::optional<Refusal> WriteAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::string tmp = path + ".XXXXXX";
  const int fd = mkstemp(tmp.data());
  if (fd < 0) return Refusal{path, 0, std::string("cannot create a file beside it: ") + std::strerror(errno)};
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  const int saved = errno;
  const bool ok = done == bytes.size() && fchmod(fd, 0644) == 0 && fsync(fd) == 0;
  if (close(fd) != 0 || !ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    const int err = ok ? errno : saved;
    unlink(tmp.c_str());
    return Refusal{path, 0, std::string("cannot write the file: ") + std::strerror(err)};
  }
  return std::nullopt;
}

}  // namespace datafile
