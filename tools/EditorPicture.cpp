/*
 * Writes the editor window's pixels as a PNG into an open AtomicFile and finishes it.
 */
#include "tools/EditorPicture.h"

#include <cerrno>

#include "platform/windowserver/ScreenWindow.h"
#include "tools/AtomicFile.h"
#include "tools/CommandError.h"
#include "tools/OutputFiles.h"
#include "tools/PngWriter.h"

void WriteEditorPicture(const platform::ScreenWindow& screen, AtomicFile& file, const std::string& path) {
  // Cleared so a failure setting no errno reports EIO, not a stale code.
  errno = 0;
  if (!WriteXRGBAsPNG(file.File(), screen.Pixels(), screen.PixelWidth(), screen.PixelHeight(), screen.RowBytes()) ||
      !file.Finish()) {
    throw CommandError(WriteError(path, errno != 0 ? errno : EIO, file.HeldIn()));
  }
}
