#pragma once

#include <string>

// A name in a folder that is held by a descriptor from the start: every
// later step (a temporary file made, renamed over the name, removed) acts
// on the folder the run started in, even when the folder's path has since
// been renamed or taken by another folder.
class FolderEntry {
 public:
  FolderEntry() = default;
  ~FolderEntry() { Close(); }
  FolderEntry(FolderEntry&& other) noexcept;
  FolderEntry& operator=(FolderEntry&& other) noexcept;
  FolderEntry(const FolderEntry&) = delete;
  FolderEntry& operator=(const FolderEntry&) = delete;

  // Opens the folder of path (its links followed) and keeps path's last
  // part. False with errno set when the folder cannot be opened.
  bool Open(const std::string& path);
  void Close();

  bool IsOpen() const { return mFolder >= 0; }
  int Folder() const { return mFolder; }
  const std::string& Name() const { return mName; }

  // A name for a file beside this one that is not likely to be taken: the
  // start of this name cut to a bounded length, ".", tag and random
  // letters. It stays far below the 255 bytes of a file name however long
  // this name is, so every name a folder takes can get its temporary file.
  std::string FreshName(const char* tag) const;

 private:
  int mFolder = -1;
  std::string mName;
};
