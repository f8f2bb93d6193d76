// bench_run: runs a command once and reports its wall time and peak memory,
// measured around the process alone (no shell, no time(1) in between).
//
//   bench_run OUTPUT_FILE CMD [ARGS...]
//
// The command's standard output goes to OUTPUT_FILE, its standard error to
// OUTPUT_FILE.err. Prints "<wall microseconds> <peak RSS in KiB> <CPU
// microseconds>" (CPU: user and system time together) and exits with
// the command's status (1 when it was killed by a signal, 127 when it could
// not be started).

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

extern char** environ;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: bench_run OUTPUT_FILE CMD [ARGS...]\n", stderr);
    return 2;
  }
  char err_path[4096];
  if (std::snprintf(err_path, sizeof err_path, "%s.err", argv[1]) >= static_cast<int>(sizeof err_path)) return 2;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, argv[1], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_path, O_WRONLY | O_CREAT | O_TRUNC, 0644);

  timespec t0{}, t1{};
  clock_gettime(CLOCK_MONOTONIC, &t0);
  pid_t pid = 0;
  if (const int rc = posix_spawnp(&pid, argv[2], &actions, nullptr, argv + 2, environ); rc != 0) {
    std::fprintf(stderr, "bench_run: %s: %s\n", argv[2], std::strerror(rc));
    return 127;
  }
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0) {
  }
  clock_gettime(CLOCK_MONOTONIC, &t1);
  posix_spawn_file_actions_destroy(&actions);
  const long long usec = (t1.tv_sec - t0.tv_sec) * 1000000LL + (t1.tv_nsec - t0.tv_nsec) / 1000;
  const auto cpu_usec = [](const timeval& tv) { return tv.tv_sec * 1000000LL + tv.tv_usec; };
  std::printf("%lld %ld %lld\n", usec, usage.ru_maxrss, cpu_usec(usage.ru_utime) + cpu_usec(usage.ru_stime));
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 1;
}
