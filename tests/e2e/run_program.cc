/*
 * Runs a program as a child process whose standard input, output and error are pipes, feeds it the
 * given input while collecting both outputs, can send it a signal after a delay, and reports its
 * exit status, elapsed time and peak memory. Small helpers replace text and read or write whole
 * files for the tests.
 */
#include "run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <gtest/gtest.h>

namespace {

// The pointers point into the strings of v, so v must outlive the result and not change; the
// closing nullptr ends the array as execve requires.
std::vector<char*> c_vector(std::vector<std::string>& v) {
  std::vector<char*> out;
  for (auto& s : v) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

RunResult run_program(const RunSpec& spec) {
  RunResult result;
  // Without this, writing to a child that has closed its input would kill the test process; the
  // write now fails instead and feeding stops.
  std::signal(SIGPIPE, SIG_IGN);
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) {
    ADD_FAILURE() << "pipe failed";
    return result;
  }
  // The strings are copied before fork so the child's argv and env pointers stay valid through
  // execve.
  std::vector<std::string> argv = spec.argv;
  std::vector<std::string> env = spec.env;
  std::vector<char*> c_argv = c_vector(argv);
  std::vector<char*> c_env = c_vector(env);

  pid_t pid = fork();
  // In the child, exit status 126 means the output file or working directory could not be set up,
  // and 127 means execve failed.
  if (pid == 0) {
    dup2(in[0], 0);
    if (spec.stdout_file.empty()) {
      dup2(out[1], 1);
    } else {
      int fd = open(spec.stdout_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0) _exit(126);
      dup2(fd, 1);
      close(fd);
    }
    dup2(err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    if (!spec.cwd.empty() && chdir(spec.cwd.c_str()) != 0) _exit(126);
    execve(spec.path.c_str(), c_argv.data(), c_env.data());
    _exit(127);
  }
  // The parent closes the child's pipe ends; while they are open, reads on out and err would never
  // see end of file.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (pid < 0) {
    ADD_FAILURE() << "fork failed";
    return result;
  }

  std::size_t written = 0;
  // With no input, closing at once gives the child end of file; poll skips a descriptor of -1.
  if (spec.stdin_text.empty()) {
    close(in[1]);
    in[1] = -1;
  }
  pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {in[1], POLLOUT, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  const auto started = std::chrono::steady_clock::now();
  const auto signal_at = started + std::chrono::milliseconds(spec.signal_after_ms);
  bool signalled = spec.signal == 0;
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    // Until the signal is sent, poll waits only until signal_at; after that, 10 seconds with no
    // activity counts as a hang.
    int wait_ms = 10000;
    if (!signalled) {
      wait_ms = static_cast<int>(std::max<long long>(
          0, std::chrono::duration_cast<std::chrono::milliseconds>(signal_at - std::chrono::steady_clock::now()).count()));
    }
    const int ready = poll(fds, 3, wait_ms);
    if (!signalled && std::chrono::steady_clock::now() >= signal_at) {
      kill(pid, spec.signal);
      signalled = true;
    }
    if (ready == 0 && !signalled) continue;
    // A short wait just timed out for the signal, not for a hang.
    if (ready == 0 && wait_ms < 10000) continue;
    if (ready <= 0) {
      ADD_FAILURE() << "the program did not finish in time";
      kill(pid, SIGKILL);
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buf[4096];
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<std::size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
      }
    }
    if (fds[2].fd >= 0 && fds[2].revents != 0) {
      ssize_t n = write(fds[2].fd, spec.stdin_text.data() + written, spec.stdin_text.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      // A partial write leaves the rest for the next POLLOUT; a failed write stops the feeding.
      if (n <= 0 || written == spec.stdin_text.size()) {
        close(fds[2].fd);
        fds[2].fd = -1;
      }
    }
  }
  for (auto& f : fds) {
    if (f.fd >= 0) close(f.fd);
  }
  int wstatus = 0;
  rusage usage{};
  wait4(pid, &wstatus, 0, &usage);
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  result.max_rss_kb = usage.ru_maxrss;
  if (WIFEXITED(wstatus)) {
    result.status = WEXITSTATUS(wstatus);
  } else if (WIFSIGNALED(wstatus)) {
    // A child killed by a signal is reported as 128 plus its number, so SIGTERM (15) gives 143.
    result.status = 128 + WTERMSIG(wstatus);
  }
  return result;
}

std::string replace_all(std::string text, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so text in "to" is not replaced again.
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
  return text;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const std::filesystem::path& path, const std::string& text) {
  // Missing parent directories are created first.
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}
