// A stand-in for the system's lock calls, for the tests of the program's locks. The test programs are
// linked with it in place of flock() and fcntl() (the linker's --wrap): every call goes through to the
// system unless a test chooses other lock calls, which the processes it starts afterwards keep:
//   nfs   as NFS makes them behave: flock() becomes a record lock of the open file over the whole file,
//         which collides with every record lock of that file, and is refused (EBADF) on a descriptor
//         that does not allow it (a shared lock needs one open for reading, an exclusive one a descriptor
//         open for writing); record locks (fcntl) behave as on a local disk;
//   none  a file system that grants no lock: every lock call fails with ENOLCK.
#pragma once

namespace morvell::testing {

enum class LockCalls { system, nfs, none };

void use_lock_calls(LockCalls calls);
LockCalls lock_calls();
const char* lock_calls_name(LockCalls calls);

// Chooses lock calls while it lives.
class LockCallsUsed {
 public:
  explicit LockCallsUsed(LockCalls calls) : before_(lock_calls()) { use_lock_calls(calls); }
  ~LockCallsUsed() { use_lock_calls(before_); }
  LockCallsUsed(const LockCallsUsed&) = delete;
  LockCallsUsed& operator=(const LockCallsUsed&) = delete;

 private:
  LockCalls before_;
};

}  // namespace morvell::testing
