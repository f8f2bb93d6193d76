/*
 * Exercises password and line reads on pipes and on a pseudo-terminal. The tests cover line
 * splitting and the length limit, and show that reading stops at the newline. They also show that
 * an interrupt ends a waiting prompt and leaves the previous SIGINT handler installed, and that
 * terminal echo is off only during the read. Helper structs own the pipes, in-memory streams,
 * SIGINT handlers and pseudo-terminal, and release them in their destructors.
 */
#include "util/tio.h"

#include <fcntl.h>
#include <pthread.h>
#include <termios.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// A pipe whose write end is filled and closed up front.
struct Input {
  int fds[2] = {-1, -1};
  explicit Input(const std::string& text, bool close_write = true) {
    EXPECT_EQ(0, ::pipe(fds));
    EXPECT_EQ(static_cast<ssize_t>(text.size()), ::write(fds[1], text.data(), text.size()));
    // Closing the write end lets reads see the end of input after the text; leaving it open makes
    // a read wait, which the interrupt test needs.
    if (close_write) close_writer();
  }
  ~Input() {
    ::close(fds[0]);
    close_writer();
  }
  void close_writer() {
    if (fds[1] >= 0) ::close(fds[1]);
    fds[1] = -1;
  }
  int fd() const { return fds[0]; }
};

// What was written to a stream opened in memory.
struct Captured {
  char* data = nullptr;
  size_t size = 0;
  std::FILE* file = ::open_memstream(&data, &size);
  ~Captured() {
    if (file) std::fclose(file);
    std::free(data);
  }
  std::string text() {
    // open_memstream updates data and size only on a flush or close, so the stream is flushed
    // before copying.
    std::fflush(file);
    return std::string(data, size);
  }
};

TEST(Tio, GetpassReadsLinesFromInputThatIsNoTerminal) {
  std::string long_line(TIO_PASS_MAX + 1, 'x');
  // "\n\r" yields "secret" and then an empty line. The 128-character line is refused whole, the
  // 127-character line is accepted, and "last" counts as a line without a newline.
  Input in("secret\n\r" + long_line + "\n" + std::string(TIO_PASS_MAX, 'y') + "\nlast");
  Captured err;
  std::string pw = "old";
  EXPECT_EQ(TioRead::line, tio_getpass("Enter password: ", pw, TIO_PASS_MAX, err.file, in.fd()));
  EXPECT_EQ("secret", pw);
  EXPECT_EQ(TioRead::line, tio_getpass("Re-enter password: ", pw, TIO_PASS_MAX, err.file, in.fd()));
  EXPECT_EQ("", pw);
  EXPECT_EQ(TioRead::too_long, tio_getpass("P: ", pw, TIO_PASS_MAX, err.file, in.fd()));
  EXPECT_EQ("", pw);
  EXPECT_EQ(TioRead::line, tio_getpass("P: ", pw, TIO_PASS_MAX, err.file, in.fd()));
  EXPECT_EQ(std::string(TIO_PASS_MAX, 'y'), pw);
  EXPECT_EQ(TioRead::line, tio_getpass("P: ", pw, TIO_PASS_MAX, err.file, in.fd()));
  EXPECT_EQ("last", pw);
  EXPECT_EQ(TioRead::end, tio_getpass("P: ", pw, TIO_PASS_MAX, err.file, in.fd()));
  EXPECT_EQ("", pw);
  EXPECT_EQ("Enter password: \nRe-enter password: \nP: \nP: \nP: \nP: \n", err.text());
}

TEST(Tio, GetlineTakesNothingPastTheLine) {
  Input in("y\nrest of input\n");
  std::string line;
  EXPECT_EQ(TioRead::line, tio_getline(in.fd(), line, 255));
  EXPECT_EQ("y", line);
  char rest[64] = {};
  const ssize_t n = ::read(in.fd(), rest, sizeof rest);
  EXPECT_EQ("rest of input\n", std::string(rest, static_cast<std::size_t>(std::max<ssize_t>(n, 0))));
  EXPECT_EQ(TioRead::end, tio_getline(in.fd(), line, 255));
}

std::atomic<int> g_forwarded{0};
void count_interrupt(int) { ++g_forwarded; }

// Sends the interrupt signal to `target` every 20 ms until `done`.
std::thread interrupter(pthread_t target, std::atomic<bool>& done) {
  // Up to 250 sends, about 5 seconds in all. Repeating covers signals that arrive before the
  // prompt's handler is installed, since those go to the previous handler instead.
  return std::thread([target, &done] {
    for (int i = 0; i < 250 && !done; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      // pthread_kill aims the signal at the thread that is blocked in read, so that its read is
      // interrupted.
      if (!done) ::pthread_kill(target, SIGINT);
    }
  });
}

struct sigaction current_sigint() {
  struct sigaction sa {};
  ::sigaction(SIGINT, nullptr, &sa);
  return sa;
}

// Installs `handler` for SIGINT for the test and puts the old one back.
struct SigintAs {
  struct sigaction old {};
  explicit SigintAs(void (*handler)(int)) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGINT, &sa, &old);
  }
  ~SigintAs() { ::sigaction(SIGINT, &old, nullptr); }
};

TEST(Tio, InterruptEndsThePromptAndRestoresTheHandler) {
  // Both a function handler and SIG_IGN must be back in place after the prompt; the counter rises
  // whether the function is called directly or through forwarding.
  for (auto handler : {count_interrupt, SIG_IGN}) {
    SigintAs previous(handler);
    Input in("", false);  // nothing arrives
    Captured err;
    std::atomic<bool> done{false};
    std::thread sender = interrupter(::pthread_self(), done);
    std::string pw = "x";
    const TioRead r = tio_getpass("Enter password: ", pw, TIO_PASS_MAX, err.file, in.fd());
    done = true;
    sender.join();
    EXPECT_EQ(TioRead::interrupted, r);
    EXPECT_EQ("", pw);
    EXPECT_EQ("Enter password: \n", err.text());
    EXPECT_EQ(handler, current_sigint().sa_handler);
  }
  EXPECT_GE(g_forwarded.load(), 1);
}

// A pseudo-terminal whose slave side stands for the user's terminal.
struct Pty {
  int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  int slave = -1;
  Pty() {
    // O_NOCTTY keeps the pseudo-terminal from becoming the test's controlling terminal; any
    // failure leaves slave at -1, and the test is then skipped.
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return;
    slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  }
  ~Pty() {
    if (slave >= 0) ::close(slave);
    if (master >= 0) ::close(master);
  }
  bool echo() const {
    termios t{};
    ::tcgetattr(slave, &t);
    return (t.c_lflag & ECHO) != 0;
  }
};

TEST(Tio, TerminalEchoIsOffForTheReadAndRestoredOnEveryPath) {
  Pty pty;
  if (pty.slave < 0) GTEST_SKIP() << "no pseudo-terminal";
  ASSERT_TRUE(pty.echo());
  Captured err;
  std::string pw;
  std::atomic<bool> echo_during{true};
  std::thread typist([&pty, &echo_during] {
    // The delay lets tio_getpass switch echo off before echo is sampled and the line is typed
    // through the master side.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    echo_during = pty.echo();
    ASSERT_EQ(7, ::write(pty.master, "s3cret\n", 7));
  });
  EXPECT_EQ(TioRead::line, tio_getpass("Enter password: ", pw, TIO_PASS_MAX, err.file, pty.slave));
  typist.join();
  EXPECT_EQ("s3cret", pw);
  EXPECT_FALSE(echo_during.load());
  EXPECT_TRUE(pty.echo());

  // The second path is an interrupt while echo is off, after which echo must still be restored.
  SigintAs previous(count_interrupt);
  std::atomic<bool> done{false};
  std::thread sender = interrupter(::pthread_self(), done);
  EXPECT_EQ(TioRead::interrupted, tio_getpass("Enter password: ", pw, TIO_PASS_MAX, err.file, pty.slave));
  done = true;
  sender.join();
  EXPECT_TRUE(pty.echo());
}

}  // namespace
