#include "framework/files/FolderEntry.h"

#include <fcntl.h>
#include <sys/random.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <utility>

#include "framework/files/OutputTarget.h"

namespace {

// Bytes of the name kept at the start of a fresh name: enough to tell
// whose temporary file it is.
constexpr size_t kStemBytes = 64;
constexpr size_t kRandomLetters = 10;
constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Cut at a character's start, so a UTF-8 name gives a UTF-8 stem.
std::string Stem(const std::string& name) {
  if (name.size() <= kStemBytes) return name;
  size_t end = kStemBytes;
  while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
  return name.substr(0, end);
}

uint64_t RandomBits() {
  uint64_t bits = 0;
  if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof bits)) return bits;
  // Without the kernel's pool (early boot, an old kernel): distinct per
  // call and process, which is all a name needs; O_EXCL settles the rest.
  static std::atomic<uint64_t> counter{0};
  struct timespec now {};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  bits = static_cast<uint64_t>(now.tv_nsec) ^ (static_cast<uint64_t>(now.tv_sec) << 30) ^
         (static_cast<uint64_t>(::getpid()) << 40) ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
  return bits;
}

}  // namespace

FolderEntry::FolderEntry(FolderEntry&& other) noexcept
    : mFolder(std::exchange(other.mFolder, -1)), mName(std::move(other.mName)) {}

FolderEntry& FolderEntry::operator=(FolderEntry&& other) noexcept {
  if (this != &other) {
    Close();
    mFolder = std::exchange(other.mFolder, -1);
    mName = std::move(other.mName);
  }
  return *this;
}

bool FolderEntry::Open(const std::string& path) {
  Close();
  // O_PATH: a folder that may be written but not listed (mode 0300) still
  // opens; the calls made through it check their own permissions.
  const int fd = ::open(FolderPart(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  mFolder = fd;
  mName = NamePart(path);
  return true;
}

void FolderEntry::Close() {
  if (mFolder >= 0) ::close(mFolder);
  mFolder = -1;
  mName.clear();
}

std::string FolderEntry::FreshName(const char* tag) const {
  std::string name = Stem(mName) + "." + tag;
  uint64_t bits = RandomBits();
  for (size_t i = 0; i < kRandomLetters; ++i) {
    name += kLetters[bits % (sizeof kLetters - 1)];
    bits /= sizeof kLetters - 1;
  }
  return name;
}
