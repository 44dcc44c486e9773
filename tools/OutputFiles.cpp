#include "tools/OutputFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/AtomicFile.h"
#include "tools/ChoiceText.h"
#include "tools/CommandError.h"
#include "tools/Interruption.h"
#include "tools/Report.h"
#include "tools/StartingDescriptors.h"
#include "tools/TemporaryFolders.h"
#include "tools/WavWriter.h"

namespace {

// Two spellings of one folder entry ("out.wav", "./out.wav") that has no
// file yet: the second rename would replace the first output.
bool SameEntry(const std::string& a, const std::string& b) {
  if (NamePart(a) != NamePart(b)) return false;
  struct stat folderA {}, folderB {};
  return ::stat(FolderPart(a).c_str(), &folderA) == 0 && ::stat(FolderPart(b).c_str(), &folderB) == 0 &&
         folderA.st_dev == folderB.st_dev && folderA.st_ino == folderB.st_ino;
}

bool SameTarget(const OutputTarget& a, const OutputTarget& b) {
  // One descriptor twice would get the bytes twice, whatever it leads to.
  if (a.kind == OutputTarget::Kind::kDescriptor && b.kind == OutputTarget::Kind::kDescriptor) {
    if (a.descriptor == b.descriptor) return true;
  }
  if (IsSameFile(a.identity, b.identity)) return true;
  return SameEntry(a.path, b.path);
}

// As many fresh names as are tried before giving up on a folder.
constexpr int kNameAttempts = 100;

// Keeps the file now at the entry under a fresh name beside it, so it can
// be put back; *kept stays empty when there is no such file. A hard link
// keeps the target in place meanwhile; where the file system has none, the
// file is moved aside instead. False (errno set) when neither works.
bool KeepOldFile(const FolderEntry& entry, std::string* kept) {
  kept->clear();
  const int folder = entry.Folder();
  const char* name = entry.Name().c_str();
  struct stat info {};
  if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  // No file can replace a folder; it must not be moved aside either.
  if (S_ISDIR(info.st_mode)) {
    errno = EISDIR;
    return false;
  }
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string keep = entry.FreshName("old");
    if (::linkat(folder, name, folder, keep.c_str(), 0) == 0) {
      *kept = keep;
      return true;
    }
    if (errno == EEXIST) continue;
    struct stat taken {};
    if (::fstatat(folder, keep.c_str(), &taken, AT_SYMLINK_NOFOLLOW) == 0) continue;
    if (::renameat(folder, name, folder, keep.c_str()) != 0) return false;
    *kept = keep;
    return true;
  }
  errno = EEXIST;
  return false;
}

// Undoes one commit: the kept file back in place, or the new one removed.
void PutBack(const FolderEntry& entry, const std::string& kept) {
  if (kept.empty()) {
    ::unlinkat(entry.Folder(), entry.Name().c_str(), 0);
  } else {
    ::renameat(entry.Folder(), kept.c_str(), entry.Folder(), entry.Name().c_str());
  }
}

}  // namespace

bool IsSameOutput(const std::string& a, const std::string& b) {
  OutputTarget targetA, targetB;
  return FindOutputTarget(a, &targetA) && FindOutputTarget(b, &targetB) && SameTarget(targetA, targetB);
}

namespace {

// What writing to the target reaches, its links followed; false when
// nothing is there yet.
bool StatTarget(const OutputTarget& target, struct stat* info) {
  if (target.kind == OutputTarget::Kind::kDescriptor) return ::fstat(target.descriptor, info) == 0;
  return target.identity.exists && ::stat(target.path.c_str(), info) == 0;
}

// The null device keeps nothing of what is written to it, messages or output.
bool IsNullDevice(const struct stat& info) {
  struct stat null {};
  return S_ISCHR(info.st_mode) && ::stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) &&
         info.st_rdev == null.st_rdev;
}

// Whether writing to the target reaches what standard error leads to: the
// program's own lines (a warning, the report beside an output on standard
// output) would run into the output's bytes. A terminal counts as well: a
// WAV is no use on one, least of all among the messages.
bool ReachesStandardError(const OutputTarget& target) {
  struct stat error {}, info {};
  if (::fstat(STDERR_FILENO, &error) != 0 || IsNullDevice(error)) return false;
  if (target.kind == OutputTarget::Kind::kDescriptor && target.descriptor == STDERR_FILENO) return true;
  if (!StatTarget(target, &info)) return false;
  if (info.st_dev == error.st_dev && info.st_ino == error.st_ino) return true;
  // Two names of one device (a terminal reached through another node).
  return S_ISCHR(info.st_mode) && S_ISCHR(error.st_mode) && info.st_rdev == error.st_rdev;
}

}  // namespace

bool IsStandardOutput(const std::string& path) {
  OutputTarget target;
  if (!FindOutputTarget(path, &target)) return false;
  if (target.kind == OutputTarget::Kind::kDescriptor && target.descriptor == STDOUT_FILENO) return true;
  struct stat standard {};
  return target.identity.exists && ::fstat(STDOUT_FILENO, &standard) == 0 &&
         target.identity.device == standard.st_dev && target.identity.inode == standard.st_ino;
}

std::string OutputError(const std::string& path, int error) {
  if (error == EISDIR) return path + ": is a directory";
  if (error == ENOENT) {
    // A folder that is there but takes no new files (/proc, /sys) says
    // ENOENT too when one is made in it.
    OutputTarget target;
    const std::string folder = FolderPart(FindOutputTarget(path, &target) ? target.path : path);
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
      return path + ": cannot write (no file can be made in " + folder + ")";
    }
    return path + ": cannot write (no such folder)";
  }
  return path + ": cannot write (" + std::strerror(error) + ")";
}

std::string WriteError(const std::string& path, int error, const std::string& heldIn) {
  OutputTarget target;
  if (!FindOutputTarget(path, &target) || !target.IsWrittenThrough()) return OutputError(path, error);
  return HoldError(path, heldIn, error);
}

std::string HoldError(const std::string& path, const std::string& heldIn, int error) {
  return path + ": cannot hold the output in a temporary file (in " +
         (heldIn.empty() ? Listed(TemporaryFolders()) : heldIn) + ") (" + std::strerror(error) + ")";
}

std::string OutputPathProblem(const std::string& path) {
  if (path.empty()) return "an empty file name";
  OutputTarget target;
  if (!FindOutputTarget(path, &target)) {
    if (!target.refusedLink.empty()) {
      const std::string link = target.refusedLink == path ? "" : target.refusedLink + ": ";
      return path + ": cannot write (" + link +
             "another user's link in a sticky folder anyone may write to is not followed)";
    }
    // A file on the way where a folder should be: said below.
    if (errno != ENOTDIR) return OutputError(path, errno);
    target.path = path;
  }
  switch (target.kind) {
    case OutputTarget::Kind::kFolder: return OutputError(path, EISDIR);
    case OutputTarget::Kind::kStream: break;
    case OutputTarget::Kind::kDescriptor: {
      const int fd = target.descriptor;
      if (!WasGivenDescriptor(fd)) return path + ": cannot write (" + DescriptorName(fd) + " is closed)";
      const int flags = ::fcntl(fd, F_GETFL);
      if (flags == -1 || (flags & O_ACCMODE) == O_RDONLY) {
        return path + ": cannot write (" + DescriptorName(fd) + " is open only for reading)";
      }
      break;
    }
    case OutputTarget::Kind::kOther:
      return path + ": cannot write (neither a regular file, a character device nor a FIFO)";
    case OutputTarget::Kind::kNewFile:
    case OutputTarget::Kind::kRegularFile: break;
  }
  if (ReachesStandardError(target)) {
    return path + ": cannot write (standard error goes there too: the program's messages would run into it)";
  }
  if (target.IsWrittenThrough()) return "";
  if (path.back() == '/') return path + ": cannot write (a file name cannot end in /)";
  // The temporary file goes beside the file the path leads to.
  const std::string folder = FolderPart(target.path);
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return OutputError(path, errno);
  if (!S_ISDIR(info.st_mode)) return path + ": cannot write (" + folder + " is not a folder)";
  // New entries need write and search permission on the folder.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return OutputError(path, errno);
  return "";
}

void OutputFiles::Add(const std::string& label, const std::string& path, std::function<bool()> commit) {
  const std::string problem = OutputPathProblem(path);
  if (!problem.empty()) throw CommandError(problem);
  OutputTarget target;
  if (!FindOutputTarget(path, &target)) throw CommandError(OutputError(path, errno));
  for (const Output& earlier : mOutputs) {
    if (SameTarget(earlier.target, target)) {
      throw CommandError(earlier.label + " and " + label + " name the same file", CommandError::kUsage);
    }
  }
  // The folder as it is now, for keeping and putting back its file even
  // when its path changes during the run.
  FolderEntry entry;
  if (!target.IsWrittenThrough() && !entry.Open(target.path)) throw CommandError(OutputError(path, errno));
  mOutputs.push_back({label, path, target, std::move(entry), std::move(commit)});
}

void OutputFiles::Add(const std::string& label, const std::string& path, AtomicFile& file) {
  Add(label, path, [&file] { return file.Commit(); });
  mOutputs.back().file = &file;
}

void OutputFiles::Add(const std::string& label, const std::string& path, WavWriter& writer) {
  Add(label, path, [&writer] { return writer.Commit(); });
  mOutputs.back().file = &writer.File();
}

void OutputFiles::CommitAll(const std::function<void()>& lastStep) {
  // Regular files first, as they can be taken back; then the streams.
  std::vector<const Output*> order;
  for (const Output& output : mOutputs) {
    if (!output.target.IsWrittenThrough()) order.push_back(&output);
  }
  for (const Output& output : mOutputs) {
    if (output.target.IsWrittenThrough()) order.push_back(&output);
  }
  std::vector<std::string> kept;  // per committed regular file; "" when it replaced nothing
  auto putBack = [&] {
    for (size_t i = kept.size(); i-- > 0;) PutBack(order[i]->entry, kept[i]);
    mOutputs.clear();
  };
  auto fail = [&](const Output& output, int error) {
    std::string message = OutputError(output.path, error);
    if (error == EINTR && InterruptingSignal() != 0) message = "interrupted";
    if (output.file && output.file->HeldCopyUnread()) message = HoldError(output.path, output.file->HeldIn(), error);
    putBack();
    throw CommandError(message);
  };
  for (size_t i = 0; i < order.size(); ++i) {
    const Output& output = *order[i];
    if (output.target.IsWrittenThrough()) {
      if (!output.commit()) fail(output, errno);
      continue;
    }
    // Nothing can fail after the last one, unless a last step follows: its
    // old file need not be kept then.
    const FolderEntry& entry = output.entry;
    std::string keep;
    if ((i + 1 < order.size() || lastStep) && !KeepOldFile(entry, &keep)) fail(output, errno);
    if (!output.commit()) {
      const int error = errno;
      if (!keep.empty()) ::renameat(entry.Folder(), keep.c_str(), entry.Folder(), entry.Name().c_str());
      fail(output, error);
    }
    kept.push_back(keep);
  }
  if (lastStep) {
    try {
      lastStep();
    } catch (...) {
      putBack();
      throw;
    }
  }
  for (size_t i = 0; i < kept.size(); ++i) {
    if (!kept[i].empty()) ::unlinkat(order[i]->entry.Folder(), kept[i].c_str(), 0);
  }
  mOutputs.clear();
}

void OutputFiles::CommitAll(FILE* out, const std::function<void()>& print) {
  if (!print) return CommitAll();
  CommitAll([&] {
    print();
    EnsurePrinted(out);
  });
}
