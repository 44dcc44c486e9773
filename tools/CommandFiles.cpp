/*
 * Checks a command's files before any work is done, and reads a format from a file name.
 * CheckCommandFiles runs its checks in a fixed order: a closed standard input, each output's path
 * problem, output pairs, outputs against inputs, then extensions against formats, so the first
 * failure met is the one reported. FormatOfName looks an extension up in a fixed table, ignoring
 * case.
 */
#include "tools/CommandFiles.h"

#include <strings.h>
#include <unistd.h>

#include "framework/files/OutputTarget.h"
#include "tools/CommandError.h"
#include "tools/OutputFiles.h"
#include "tools/StartingDescriptors.h"

namespace {

struct KnownExtension {
  const char* extension;
  const char* format;
};

// Names a user may give an output expecting that format. The formats the
// commands write are among them, so that a name saying another is seen;
// so are the program's own stored files, which audio must never replace.
constexpr KnownExtension kKnownExtensions[] = {
    {"wav", "WAV"},   {"wave", "WAV"},   {"aif", "AIFF"},  {"aiff", "AIFF"},   {"aifc", "AIFC"},
    {"flac", "FLAC"}, {"mp3", "MP3"},    {"ogg", "Ogg"},   {"oga", "Ogg"},     {"opus", "Opus"},
    {"m4a", "AAC"},   {"aac", "AAC"},    {"caf", "CAF"},   {"w64", "Wave64"},  {"png", "PNG"},
    {"jpg", "JPEG"},  {"jpeg", "JPEG"},  {"gif", "GIF"},   {"bmp", "BMP"},     {"tif", "TIFF"},
    {"tiff", "TIFF"}, {"webp", "WebP"},  {"svg", "SVG"},   {"ref", "a reference capture"},
    {"tps", "a preset file"}, {"state", "a Brimlow state"}, {"chunk", "a session chunk"},
};

[[noreturn]] void Usage(const std::string& message) { throw CommandError(message, CommandError::kUsage); }

// True only when FindOutputTarget resolves the path and the target is written through; a path it
// cannot resolve counts as no stream.
bool IsStream(const std::string& path) {
  OutputTarget target;
  return FindOutputTarget(path, &target) && target.IsWrittenThrough();
}

}  // namespace

const char* FormatOfName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  // "dir.d/out" has none; neither has ".hidden".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash) ||
      dot == (slash == std::string::npos ? 0 : slash + 1)) {
    return nullptr;
  }
  const std::string extension = path.substr(dot + 1);
  for (const KnownExtension& known : kKnownExtensions) {
    // Case is ignored, so "MIX.AIF" gives "AIFF"; the first entry that matches wins.
    if (strcasecmp(extension.c_str(), known.extension) == 0) return known.format;
  }
  return nullptr;
}

void CheckCommandFiles(const std::vector<NamedFile>& inputs, const std::vector<NamedFile>& outputs,
                       const std::string& usage) {
  for (const NamedFile& input : inputs) {
    // /dev/null stands in for it: the input would read as empty.
    if (input.dash == DashInput::kStandardInput && input.path == "-" && !WasGivenDescriptor(STDIN_FILENO)) {
      throw CommandError("standard input: cannot read (it is closed)");
    }
  }
  for (const NamedFile& output : outputs) {
    const std::string problem = OutputPathProblem(output.path);
    if (!problem.empty()) throw CommandError(problem);
  }
  // Each pair is compared once, the earlier output first, so the message names them in
  // command-line order.
  for (size_t i = 0; i < outputs.size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      if (IsSameOutput(outputs[j].path, outputs[i].path)) {
        Usage(outputs[j].label + " and " + outputs[i].label + " name the same file");
      }
    }
  }
  for (const NamedFile& output : outputs) {
    // The output's identity is taken once and compared with each input's identity, so the same
    // file reached by another path is caught.
    const FileIdentity written = FileIdentity::OfPath(output.path.c_str());
    for (const NamedFile& input : inputs) {
      if (IsSameFile(InputIdentity(input.path, input.dash), written)) {
        Usage(output.label + " and " + input.label + " name the same file");
      }
    }
  }
  for (const NamedFile& output : outputs) {
    const char* named = FormatOfName(output.path);
    // Skipped when the name says no known format, the output declares none, the two agree, or the
    // output is a stream, whose name need not match what is written.
    if (!named || !output.format || std::string(named) == output.format || IsStream(output.path)) continue;
    Usage(output.label + " " + output.path + ": the name says " + named + " but " + output.format +
          " is written (usage: " + usage + ")");
  }
}
