#pragma once

#include <string>

// The named temporary files that stand beside their targets while they are
// written (where the file system has no unnamed files), so that a program
// made to end at once by a signal can remove them first: a signal handler
// may call RemoveNamedTemporaries, which uses only async-signal-safe calls.
//
// Remember returns a slot, or -1 when every slot is taken (the file is then
// only left behind as before) or the name is too long to keep; Forget gives
// the slot back. The folder descriptor must stay open until then.
int RememberNamedTemporary(int folder, const std::string& name);
void ForgetNamedTemporary(int slot);
void RemoveNamedTemporaries();
