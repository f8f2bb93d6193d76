#include "util/tio.h"

#include <termios.h>

#include <cerrno>
#include <csignal>

namespace {

// Cleared by the interrupt handler while a prompt reads.
volatile std::sig_atomic_t g_reading = 0;

void on_interrupt(int) { g_reading = 0; }

// Catches the interrupt signal for the life of the object, without restarting
// an interrupted read, and puts the previous handler back.
class InterruptGuard {
 public:
  InterruptGuard() {
    struct sigaction sa {};
    sa.sa_handler = on_interrupt;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    g_reading = 1;
    installed_ = ::sigaction(SIGINT, &sa, &old_) == 0;
  }
  ~InterruptGuard() { restore(); }
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;

  void restore() {
    if (installed_) ::sigaction(SIGINT, &old_, nullptr);
    installed_ = false;
  }
  // Hands the interrupt on to the previous handler when it was a function.
  void forward() const {
    if (old_.sa_flags & SA_SIGINFO) {
      if (old_.sa_sigaction != nullptr) old_.sa_sigaction(SIGINT, nullptr, nullptr);
    } else if (old_.sa_handler != SIG_DFL && old_.sa_handler != SIG_IGN && old_.sa_handler != nullptr) {
      old_.sa_handler(SIGINT);
    }
  }

 private:
  struct sigaction old_ {};
  bool installed_ = false;
};

// Switches echo off on a terminal and restores its settings when it goes.
class EchoOff {
 public:
  explicit EchoOff(int fd) : fd_(fd) {
    if (::isatty(fd) != 1 || ::tcgetattr(fd, &saved_) != 0) return;
    termios quiet = saved_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    active_ = ::tcsetattr(fd, TCSANOW, &quiet) == 0;
  }
  ~EchoOff() {
    if (active_) ::tcsetattr(fd_, TCSANOW, &saved_);
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

 private:
  int fd_;
  termios saved_{};
  bool active_ = false;
};

// Reads a line; with `interruptible`, stops when the interrupt handler has
// cleared g_reading.
TioRead read_line(int fd, std::string& out, std::size_t max, bool interruptible) {
  out.clear();
  bool any = false;
  bool over = false;
  for (;;) {
    if (interruptible && g_reading == 0) return TioRead::interrupted;
    char c = 0;
    const ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (!any) return TioRead::end;
      break;
    }
    any = true;
    if (c == '\n' || c == '\r') break;
    if (out.size() < max) {
      out += c;
    } else {
      over = true;
    }
  }
  if (over) {
    out.clear();
    return TioRead::too_long;
  }
  return TioRead::line;
}

}  // namespace

TioRead tio_getline(int fd, std::string& out, std::size_t max) {
  return read_line(fd, out, max, false);
}

TioRead tio_getpass(std::string_view prompt, std::string& out, std::size_t max, std::FILE* err,
                    int in_fd) {
  InterruptGuard guard;
  std::fwrite(prompt.data(), 1, prompt.size(), err);
  std::fflush(err);
  TioRead result;
  {
    EchoOff quiet(in_fd);
    result = read_line(in_fd, out, max, true);
  }
  std::fputc('\n', err);
  std::fflush(err);
  guard.restore();
  if (result == TioRead::interrupted) {
    out.clear();
    guard.forward();
  }
  return result;
}
