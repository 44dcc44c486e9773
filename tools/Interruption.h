#pragma once

// Ctrl-C, a hang-up, a termination request, Ctrl-\, an alarm or a user
// signal while a command runs. The first such signal only marks the run
// interrupted: the command stops at its next check and fails the ordinary
// way, so its temporary files go and no output appears; a second signal
// ends the program at once, by that signal, removing first the named
// temporary files beside its outputs (NamedTemporaries.h). A signal that was
// ignored when the program started (nohup, a background job of a script)
// stays ignored. A file-size limit (ulimit -f) is no signal to die of: the
// write past it fails (EFBIG) and is reported as any failed write is.
//
// Only the program installs the handlers; without them nothing is ever
// interrupted.
void CatchInterruptions();

// The signal that interrupted the run, or 0.
int InterruptingSignal();

// Throws CommandError ("interrupted") once a signal has come.
void StopIfInterrupted();

// Ends the program as the interrupting signal would have, so the shell
// sees it was interrupted, but without a core file (Ctrl-\ asked the run to
// end; nothing in it broke). Does nothing when no signal came.
void EndByInterruptingSignal();

// Waits until fd is ready for `events` (POLLIN, POLLOUT) or reports an
// error or hang-up. False when a signal interrupted the run, before or
// during the wait: a pipe, FIFO or terminal that never becomes ready
// cannot hold the program. A signal may come on any thread, so the wait
// does not rely on it breaking a system call of this one.
bool WaitUntilReady(int fd, short events);

// Waits up to `milliseconds`; false when a signal interrupted the run.
bool PauseUnlessInterrupted(int milliseconds);
