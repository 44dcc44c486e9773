#pragma once

#include <string>

// Writes the bytes of the file open at `from`, from its start, through to
// the character device or FIFO at path: opened only now, never created,
// truncated or replaced. A FIFO is waited on until a reader opens it.
// False with errno set when the open or a write fails (ENOSPC from a full
// device, EPIPE from a reader that went), EINTR when a signal interrupted
// the run (see Interruption.h) while it waited, or when `from` could not
// be read: *fromUnread, when given, then says so, as that failure is the
// held file's, not the stream's. `from`'s offset is left where it was.
bool CopyToStream(int from, const std::string& path, bool* fromUnread = nullptr);

// The same through one of the program's own descriptors, at its offset
// (at the end, when it was opened to append), whatever it leads to: a
// regular file, a pipe, a terminal. It is neither opened again nor closed,
// so what the shell wrote before and writes after stays around the bytes.
bool CopyToDescriptor(int from, int to, bool* fromUnread = nullptr);
