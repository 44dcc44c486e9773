/*
 * Holds the state of a file open or save panel: the current folder's listing, a typed name with a
 * byte-offset caret, the selected row and a status line. The constructor strips the allowed types
 * of dots, finds the nearest existing folder and enters it. Typing, caret and selection calls edit
 * the name, then reselect the row that matches it. Activate and Accept turn a row or the typed
 * name into an outcome: they enter folders, refuse names the file system cannot take, ask the
 * caller to confirm replacing a file, or return the chosen path. Paths are kept absolute through
 * NormalisePath.
 */
#include "platform/windowserver/FilePanelModel.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// HOME wins when set and non-empty, then the user's password entry, then the root.
std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  const passwd* user = getpwuid(getuid());
  return user && user->pw_dir && *user->pw_dir ? user->pw_dir : "/";
}

std::string WorkingFolder() {
  std::vector<char> buffer(4096);
  // A working folder longer than the buffer, or any other getcwd failure, gives the root.
  return getcwd(buffer.data(), buffer.size()) ? std::string(buffer.data()) : std::string("/");
}

bool IsFolder(const std::string& path) {
  struct stat info;
  // stat follows links, so a link to a folder counts as a folder.
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  // Takes the text after the last slash; a path ending in a slash gives an empty name.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  const auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
  const bool less = std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                                 [&](char x, char y) { return lower(x) < lower(y); });
  const bool greater = std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(),
                                                    [&](char x, char y) { return lower(x) < lower(y); });
  // Compares by lower case first and breaks ties between names that differ only in case by plain
  // byte order, so "Read" sorts before "read" and the order stays total.
  return less || (!greater && a < b);
}

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::string TypeList(const std::vector<std::string>& types) {
  std::string list;
  for (size_t i = 0; i < types.size(); ++i) {
    // Builds ".a", ".a or .b", or ".a, .b or .c".
    if (i > 0) list += i + 1 == types.size() ? " or " : ", ";
    list += "." + types[i];
  }
  return list;
}

const char kOpenQuote[] = "\xE2\x80\x9C";
const char kCloseQuote[] = "\xE2\x80\x9D";

std::string Quoted(const std::string& text) { return kOpenQuote + text + kCloseQuote; }

// True, with the alert that says why, when the folder's file system cannot
// take a file of that name, as far as can be told without making one: a
// name longer than its names may be (255 bytes on most, and a letter such
// as "é" takes two of them), or one the system refuses to look up.
bool CannotTake(const std::string& folder, const std::string& name, AlertRequest* refusal) {
  // Uses the folder's own name limit, or NAME_MAX when pathconf fails or reports none.
  long most = pathconf(folder.c_str(), _PC_NAME_MAX);
  if (most <= 0) most = NAME_MAX;
  *refusal = AlertRequest();
  // Compares bytes, not characters.
  if (name.size() > static_cast<size_t>(most)) {
    refusal->header = "The name is too long.";
    refusal->message = "A file name in " + Quoted(folder) + " can be at most " + std::to_string(most) +
                       " bytes long (a letter such as \xC3\xA9 takes two); " + Quoted(name) + " is " +
                       std::to_string(name.size()) + ". Choose a shorter name.";
    return true;
  }
  struct stat info;
  // A name that does not exist yet is acceptable; any other lookup error, such as a name too long
  // or no permission, refuses it.
  if (stat(JoinPath(folder, name).c_str(), &info) != 0 && errno != ENOENT) {
    // errno is saved before any strings are built.
    const int error = errno;
    refusal->header = Quoted(name) + " cannot be saved in " + Quoted(folder) + ".";
    refusal->message = std::string(std::strerror(error)) + ".";
    return true;
  }
  return false;
}

}  // namespace

std::string NormalisePath(const std::string& path, const std::string& base) {
  std::string p = path;
  // A leading "~" means the home folder only when it stands alone or comes before a slash; "~x"
  // stays a relative name.
  if (p == "~" || p.rfind("~/", 0) == 0) {
    p = HomeFolder() + p.substr(1);
  } else if (p.empty() || p[0] != '/') {
    // Relative paths are joined to the base, or to the working folder when the base is empty.
    p = (base.empty() ? WorkingFolder() : base) + "/" + p;
  }
  std::vector<std::string> parts;
  size_t start = 0;
  // Splits on slashes, dropping empty and "." parts and letting ".." remove the part before it:
  // "/a/./b/../c//" becomes "/a/c", and ".." at the root stays at the root.
  while (start <= p.size()) {
    size_t end = p.find('/', start);
    if (end == std::string::npos) end = p.size();
    const std::string part = p.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string out;
  for (const std::string& part : parts) out += "/" + part;
  return out.empty() ? "/" : out;
}

std::string ParentFolder(const std::string& folder) {
  const size_t slash = folder.rfind('/');
  // "/a/b" gives "/a"; both "/a" and "/" give "/".
  return slash == std::string::npos || slash == 0 ? "/" : folder.substr(0, slash);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  // Avoids a double slash at the root.
  return folder == "/" ? "/" + name : folder + "/" + name;
}

FilePanelModel::FilePanelModel(const PanelRequest& request) : mSave(request.save) {
  // Types may be given with or without a leading dot; empty ones are dropped.
  for (std::string type : request.types) {
    if (!type.empty() && type[0] == '.') type.erase(0, 1);
    if (!type.empty()) mTypes.push_back(type);
  }
  const std::string working = WorkingFolder();
  // The start folder is resolved against the working folder, then climbed to the nearest one that
  // exists.
  std::string folder = NormalisePath(request.folder.empty() ? working : request.folder, working);
  while (!IsFolder(folder) && folder != "/") folder = ParentFolder(folder);
  // Falls back to the working folder, then to the root, when a folder cannot be read.
  if (!Enter(folder) && !Enter(working)) Enter("/");
  // Only the last component of the suggested file becomes the name.
  mName = BaseName(request.file);
  mCaret = mName.size();
  SelectByName();
}

bool FilePanelModel::Allowed(const std::string& name) const {
  // With no types, every file is allowed; with "txt", "a.txt" matches.
  if (mTypes.empty()) return true;
  for (const std::string& type : mTypes) {
    // A name that is only the extension names no file.
    if (name.size() > type.size() + 1 && name.compare(name.size() - type.size() - 1, std::string::npos,
                                                      "." + type) == 0) {
      return true;
    }
  }
  return false;
}

bool FilePanelModel::Enter(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  // A folder that cannot be opened leaves the listing as it was and only sets the status.
  if (!dir) {
    mStatus = "The folder \xE2\x80\x9C" + folder + "\xE2\x80\x9D cannot be read.";
    return false;
  }
  std::vector<FolderEntry> folders, files;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    // Names starting with a dot are hidden, which also drops "." and "..".
    if (name.empty() || name[0] == '.') continue;
    struct stat info;
    // Followed through links; a dangling one is left out.
    if (stat(JoinPath(folder, name).c_str(), &info) != 0) continue;
    // Folders are always listed; files only when they are regular and of an allowed type.
    if (S_ISDIR(info.st_mode)) {
      folders.push_back(FolderEntry{name, true});
    } else if (S_ISREG(info.st_mode) && Allowed(name)) {
      files.push_back(FolderEntry{name, false});
    }
  }
  closedir(dir);
  const auto byName = [](const FolderEntry& a, const FolderEntry& b) { return LessIgnoringCase(a.name, b.name); };
  std::sort(folders.begin(), folders.end(), byName);
  std::sort(files.begin(), files.end(), byName);

  const std::string previous = mFolder;
  mFolder = folder;
  mEntries.clear();
  // Every folder but the root gets a ".." row first, then the sorted folders, then the sorted
  // files.
  if (folder != "/") mEntries.push_back(FolderEntry{"..", true});
  mEntries.insert(mEntries.end(), folders.begin(), folders.end());
  mEntries.insert(mEntries.end(), files.begin(), files.end());
  mStatus.clear();
  // A name typed for opening belonged to the folder left.
  if (!mSave) {
    // In a save panel, the typed name survives a change of folder.
    mName.clear();
    mCaret = 0;
  }
  SelectByName();
  // Going up, the folder just left stays in view.
  if (!previous.empty() && ParentFolder(previous) == folder && previous != folder) {
    const std::string child = BaseName(previous);
    for (size_t i = 0; i < mEntries.size(); ++i) {
      if (mEntries[i].folder && mEntries[i].name == child) mSelected = static_cast<int>(i);
    }
  }
  return true;
}

void FilePanelModel::SelectByName() {
  mSelected = -1;
  for (size_t i = 0; i < mEntries.size(); ++i) {
    // Matches exactly; the last matching row wins, and an empty name selects nothing.
    if (!mName.empty() && mEntries[i].name == mName) mSelected = static_cast<int>(i);
  }
}

void FilePanelModel::Insert(const std::string& text) {
  // A character 0 cannot be in a file name.
  const std::string typed = text.substr(0, text.find('\0'));
  if (typed.empty()) return;
  mName.insert(mCaret, typed);
  mCaret += typed.size();
  mStatus.clear();
  SelectByName();
}

void FilePanelModel::Backspace() {
  if (mCaret == 0) return;
  size_t from = mCaret - 1;
  while (from > 0 && IsContinuationByte(mName[from])) --from;
  mName.erase(from, mCaret - from);
  mCaret = from;
  mStatus.clear();
  SelectByName();
}

void FilePanelModel::DeleteForward() {
  if (mCaret >= mName.size()) return;
  size_t to = mCaret + 1;
  while (to < mName.size() && IsContinuationByte(mName[to])) ++to;
  mName.erase(mCaret, to - mCaret);
  mStatus.clear();
  SelectByName();
}

void FilePanelModel::MoveCaret(int step) {
  // Each step crosses one whole character; steps beyond either end stop there.
  for (; step < 0 && mCaret > 0; ++step) {
    --mCaret;
    while (mCaret > 0 && IsContinuationByte(mName[mCaret])) --mCaret;
  }
  for (; step > 0 && mCaret < mName.size(); --step) {
    ++mCaret;
    while (mCaret < mName.size() && IsContinuationByte(mName[mCaret])) ++mCaret;
  }
}

void FilePanelModel::Select(int index) {
  if (index < 0 || index >= static_cast<int>(mEntries.size())) return;
  mSelected = index;
  mStatus.clear();
  const FolderEntry& entry = mEntries[static_cast<size_t>(index)];
  // Selecting a file copies its name. Selecting a folder clears the name only when opening; in a
  // save panel the typed name and caret stay.
  if (!entry.folder) {
    mName = entry.name;
  } else if (!mSave) {
    mName.clear();
  } else {
    return;
  }
  mCaret = mName.size();
}

void FilePanelModel::MoveSelection(int step) {
  if (mEntries.empty()) return;
  const int last = static_cast<int>(mEntries.size()) - 1;
  // With nothing selected, a forward step goes to the first row and a backward step to the last;
  // otherwise the move stops at the ends.
  const int target = mSelected < 0 ? (step > 0 ? 0 : last) : std::clamp(mSelected + step, 0, last);
  Select(target);
}

FilePanelModel::Outcome FilePanelModel::Activate(int index, std::string* path) {
  if (index < 0 || index >= static_cast<int>(mEntries.size())) return kStay;
  // Copied, because Enter rebuilds mEntries.
  const FolderEntry entry = mEntries[static_cast<size_t>(index)];
  if (entry.folder) {
    // ".." goes to the parent, and other folders are entered by name; an unreadable folder leaves
    // the panel where it was, with the status set.
    Enter(entry.name == ".." ? ParentFolder(mFolder) : JoinPath(mFolder, entry.name));
    return kStay;
  }
  Select(index);
  return Accept(path);
}

FilePanelModel::Outcome FilePanelModel::Accept(std::string* path) {
  mStatus.clear();
  if (mName.empty()) {
    // With no name, a selected folder row is opened as if it were activated.
    if (mSelected >= 0 && mEntries[static_cast<size_t>(mSelected)].folder) return Activate(mSelected, path);
    mStatus = mSave ? "Type a name for the file." : "Choose a file.";
    return kStay;
  }
  // Typed names may be relative, absolute or start with "~", and are resolved against the current
  // folder.
  const std::string target = NormalisePath(mName, mFolder);
  if (IsFolder(target)) {
    // A typed folder is entered and the name cleared.
    if (Enter(target)) {
      mName.clear();
      mCaret = 0;
      SelectByName();
    }
    return kStay;
  }
  const std::string folder = ParentFolder(target);
  std::string name = BaseName(target);
  // A missing parent folder, or a trailing slash on something that is not a folder, is not
  // accepted.
  if (!IsFolder(folder) || mName.back() == '/') {
    mStatus = "There is no folder \xE2\x80\x9C" + (mName.back() == '/' ? target : folder) + "\xE2\x80\x9D.";
    return kStay;
  }
  if (mSave) {
    // A save name without an allowed extension gets the first type's; Allowed is false only when
    // mTypes is non-empty.
    if (!Allowed(name)) name += "." + mTypes.front();
    const std::string chosen = JoinPath(folder, name);
    // mRefusal keeps the alert for the caller, and its header becomes the status.
    if (CannotTake(folder, name, &mRefusal)) {
      mStatus = mRefusal.header;
      return kRefused;
    }
    struct stat info;
    // An existing regular file makes the caller confirm replacing it; a folder of that name is
    // refused.
    if (stat(chosen.c_str(), &info) == 0) {
      if (S_ISDIR(info.st_mode)) {
        mStatus = "\xE2\x80\x9C" + name + "\xE2\x80\x9D is a folder.";
        return kStay;
      }
      *path = chosen;
      return kConfirmReplace;
    }
    *path = chosen;
    return kChosen;
  }
  struct stat info;
  if (!Allowed(name)) {
    // A name typed without its extension finds the file that has one.
    for (const std::string& type : mTypes) {
      const std::string candidate = JoinPath(folder, name + "." + type);
      if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        *path = candidate;
        return kChosen;
      }
    }
    mStatus = "Only " + TypeList(mTypes) + " files can be opened here.";
    return kStay;
  }
  const std::string chosen = JoinPath(folder, name);
  // The name must exist and be a regular file.
  if (stat(chosen.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    mStatus = "There is no file \xE2\x80\x9C" + name + "\xE2\x80\x9D in \xE2\x80\x9C" + folder + "\xE2\x80\x9D.";
    return kStay;
  }
  *path = chosen;
  return kChosen;
}

}  // namespace platform
