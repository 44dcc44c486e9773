#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "framework/files/FolderEntry.h"
#include "framework/files/OutputTarget.h"

class AtomicFile;
class WavWriter;

// The files one command writes, put in place together or not at all.
//
// Each output is written whole to a temporary file (an AtomicFile, or a
// WavWriter around one) and finished by its writer; CommitAll then renames
// the regular files over their targets one after the other and, last,
// writes the outputs that are devices or FIFOs through. Should a rename or
// a stream's write fail, the targets already replaced get their earlier
// files back (or go again, when there were none), so a failed command
// leaves every file as it was; only a stream written before the failure
// keeps what it got. The writers remove the temporary files of outputs
// never committed.
class OutputFiles {
 public:
  // Checks the target at once (OutputPathProblem) and against the targets
  // added before, so a command fails before it does any work. label names
  // the output in messages ("OUT", "--state-out"). commit puts the
  // finished temporary file in place and sets errno when it fails.
  // Throws CommandError.
  void Add(const std::string& label, const std::string& path, std::function<bool()> commit);
  // The same for a writer's file, put in place by its Commit. A stream's
  // bytes held in a temporary file that cannot be read back as they go
  // out are that file's failure, told as HoldError tells it, naming its
  // folder, not the stream's.
  void Add(const std::string& label, const std::string& path, AtomicFile& file);
  void Add(const std::string& label, const std::string& path, WavWriter& writer);

  // Throws CommandError naming the output that could not be put in place
  // ("interrupted" when a signal ended a wait for a stream), every file
  // then being as it was before.
  //
  // lastStep, when given, runs once every output is in place but before
  // the files they replaced are let go (the command's report, which may
  // fail to print): should it throw, the regular files go back as they
  // were, a stream keeps what it got, and the exception passes on.
  void CommitAll(const std::function<void()>& lastStep = {});
  // The same with the command's report as the last step: print writes it to
  // out, which must then have gone out (EnsurePrinted). No print, no step.
  void CommitAll(FILE* out, const std::function<void()>& print);

 private:
  struct Output {
    std::string label, path;
    OutputTarget target;
    FolderEntry entry;  // a regular file's folder, held from Add on
    std::function<bool()> commit;
    const AtomicFile* file = nullptr;  // the writer's, when known
  };
  std::vector<Output> mOutputs;
};

// Why no file can be written at path, as a message for the user ("adir: is
// a directory", "x/out.wav: cannot write (no such folder)"), or "" when
// nothing stands in the way as far as can be told without writing. A
// character device or a FIFO can be written (through, not replaced); one
// of the program's own descriptors must have been given to it open for
// writing ("/dev/stdout: cannot write (standard output is closed)"). No
// output may reach what standard error leads to (/dev/stderr, the file,
// pipe or terminal it was sent to), where the program's messages would run
// into its bytes, unless that is the null device.
std::string OutputPathProblem(const std::string& path);

// Whether writing to path reaches the program's standard output, so what
// the program prints must go elsewhere: /dev/stdout and the other
// spellings of descriptor 1, or any path to the file, pipe or terminal
// standard output leads to.
bool IsStandardOutput(const std::string& path);

// Whether two output paths end in one file: one existing file by any path
// (a hard or symbolic link; character devices excepted), or two spellings
// of one folder entry that has no file yet.
bool IsSameOutput(const std::string& a, const std::string& b);

// The message for a write to path that failed with errno error: ENOENT
// says "no such folder", or, where the folder is there, that it takes no
// new files ("/proc/o.wav: cannot write (no file can be made in /proc)").
std::string OutputError(const std::string& path, int error);

// The same for a failure while the output is being written, before it is
// put in place. A device, a FIFO or a descriptor is not written yet then:
// its bytes are held in a temporary file, and a failure is that file's
// (HoldError), not the target's. heldIn: the folder of the writer's
// temporary file (AtomicFile::HeldIn).
std::string WriteError(const std::string& path, int error, const std::string& heldIn);

// An output held in a temporary file until it goes out that could not be,
// or could not be read back: "/dev/null: cannot hold the output in a
// temporary file (in /tmp) (No space left on device)". heldIn names the
// folder the file was made in; "" when none took one, which lists every
// temporary folder, all tried.
std::string HoldError(const std::string& path, const std::string& heldIn, int error);
