// Runs a program as a disk or a network share that answers some reads with
// an error would have it: every pread of a file at FROM bytes or further
// fails with the error numbered ERRNO; everything else, the reads before
// FROM included, goes on as ever. A seccomp filter does it, so the program
// meets the failure in the very call it makes, with no file system of the
// test's own (no FUSE, no root).
//
//   failing_reads FROM ERRNO PROGRAM [ARGS...]
//
// Exits 125 when the filter cannot be set (a kernel without seccomp
// filters), 127 when PROGRAM cannot be run.
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

#if defined(__x86_64__)
constexpr unsigned kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kArch = AUDIT_ARCH_AARCH64;
#else
#error "failing_reads: no seccomp architecture for this machine"
#endif

// The offset is pread64's fourth argument, 64 bits of which the filter
// sees one 32-bit half at a time (low half first: both machines above are
// little-endian).
constexpr unsigned kOffsetLow = offsetof(struct seccomp_data, args) + 3 * sizeof(__u64);
constexpr unsigned kOffsetHigh = kOffsetLow + 4;

bool FailReadsFrom(unsigned from, unsigned error) {
  const unsigned fail = SECCOMP_RET_ERRNO | (error & SECCOMP_RET_DATA);
  struct sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_pread64, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kOffsetHigh),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, fail),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kOffsetLow),
      BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, from, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, fail),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  struct sock_fprog program = {static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  // Without privileges a filter is taken only from a process that can gain
  // none by exec.
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: failing_reads FROM ERRNO PROGRAM [ARGS...]\n");
    return 2;
  }
  const unsigned long from = std::strtoul(argv[1], nullptr, 10);
  const unsigned long error = std::strtoul(argv[2], nullptr, 10);
  if (!FailReadsFrom(static_cast<unsigned>(from), static_cast<unsigned>(error))) {
    std::fprintf(stderr, "failing_reads: no seccomp filter here (%s)\n", std::strerror(errno));
    return 125;
  }
  execv(argv[3], argv + 3);
  std::fprintf(stderr, "failing_reads: %s: %s\n", argv[3], std::strerror(errno));
  return 127;
}
