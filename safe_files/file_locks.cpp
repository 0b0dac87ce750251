#include "file_locks.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

namespace safe_files {

namespace {

struct flock range_of(LockPart part, short type) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = part == LockPart::content ? 0 : 1;  // one byte each: the parts never overlap
  range.l_len = 1;
  return range;
}

// The signal that ends a wait for a lock when its time is up: a real-time signal of its own with a
// handler that does nothing, sent by a timer to the waiting thread only, so that the system's wait
// returns (EINTR). -1 when the program uses that signal for something else: then the wait asks again
// every millisecond instead.
void wake_up(int) {}

struct WakeSignal {
  int number = -1;
  WakeSignal() {
    const int candidate = SIGRTMAX - 3;
    struct sigaction current {};
    if (::sigaction(candidate, nullptr, &current) != 0) return;
    if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL) return;
    struct sigaction wake {};
    wake.sa_handler = wake_up;
    sigemptyset(&wake.sa_mask);
    wake.sa_flags = 0;  // no restart: the wait must return
    if (::sigaction(candidate, &wake, nullptr) == 0) number = candidate;
  }
  // A plug-in that is unloaded leaves no handler of its own behind.
  ~WakeSignal() {
    struct sigaction current {};
    if (number >= 0 && ::sigaction(number, nullptr, &current) == 0 && current.sa_handler == wake_up)
      ::signal(number, SIG_DFL);
  }
};

int wake_signal() {
  static const WakeSignal wake;
  return wake.number;
}

using Clock = std::chrono::steady_clock;

timespec as_timespec(Clock::duration d) {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
  return timespec{time_t(ns / 1000000000), long(ns % 1000000000)};
}

// Waits in the system's queue of waiters for the lock until `deadline`.
LockResult wait_in_line(int fd, struct flock range, Clock::time_point deadline) {
  const int signal = wake_signal();
  timer_t timer{};
  sigevent event{};
  event.sigev_notify = SIGEV_THREAD_ID;
  event.sigev_signo = signal;
  event._sigev_un._tid = ::gettid();  // the waiting thread only
  if (signal < 0 || ::timer_create(CLOCK_MONOTONIC, &event, &timer) != 0) {
    // No timer: the lock is asked for again every millisecond.
    for (;;) {
      if (::fcntl(fd, F_OFD_SETLK, &range) == 0) return {};
      if (errno != EINTR && errno != EAGAIN && errno != EACCES) return {LockResult::impossible, errno};
      if (Clock::now() >= deadline) return {LockResult::kept_by_another, 0};
      const timespec pause{0, 1000000};
      ::nanosleep(&pause, nullptr);
    }
  }
  sigset_t only, before;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &only, &before);
  itimerspec when{};
  when.it_value = as_timespec(std::max(deadline - Clock::now(), Clock::duration(std::chrono::microseconds(1))));
  LockResult result{LockResult::kept_by_another, 0};
  if (::timer_settime(timer, 0, &when, nullptr) == 0) {
    for (;;) {
      if (::fcntl(fd, F_OFD_SETLKW, &range) == 0) {
        result = {};
        break;
      }
      if (errno != EINTR) {
        result = {errno == EAGAIN || errno == EACCES ? LockResult::kept_by_another : LockResult::impossible, errno};
        break;
      }
      itimerspec left{};
      if (::timer_gettime(timer, &left) != 0 || (left.it_value.tv_sec == 0 && left.it_value.tv_nsec == 0)) break;
      // Another signal: the time is not up yet.
    }
  } else {
    result = {LockResult::impossible, errno};
  }
  // Deleted before the signal is let through no more: a signal the timer sent meanwhile arrives here, in
  // this code, and interrupts nothing else.
  ::timer_delete(timer);
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return result;
}

}  // namespace

LockResult lock_file(int fd, LockPart part, LockKind kind, int wait_ms) {
  struct flock range = range_of(part, kind == LockKind::exclusive ? F_WRLCK : F_RDLCK);
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(wait_ms);
  for (;;) {
    if (::fcntl(fd, F_OFD_SETLK, &range) == 0) return {};
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EACCES) return {LockResult::impossible, errno};
    break;
  }
  if (wait_ms <= 0) return {LockResult::kept_by_another, 0};
  return wait_in_line(fd, range, deadline);
}

void unlock_file(int fd, LockPart part) {
  struct flock range = range_of(part, F_UNLCK);
  while (::fcntl(fd, F_OFD_SETLK, &range) != 0 && errno == EINTR) {}
}

std::string lock_failure_text(const LockResult& result) {
  if (result.outcome == LockResult::kept_by_another)
    return "another program kept it locked for more than " + std::to_string(kLockWaitMs / 1000) + " seconds";
  return std::string("no lock could be taken on it (") + std::strerror(result.error) + ")";
}

}  // namespace safe_files
