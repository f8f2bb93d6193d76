/*
 * Runs the tqxsim simulator as a child process on loopback ports it picks itself, builds tqxadmin
 * invocations aimed at it, and reads back the requests and responses it records. Each SimHarness
 * owns a temporary root holding home, zemhome and temp directories and an installation. The
 * installation is either empty or copied from one sample that tqxsim --init makes once per
 * process. start reads the two announced ports from the child's first two output lines, and expand
 * substitutes them and the paths into arguments, environment and standard input. stop, restart and
 * the destructor end the child, and the destructor also removes the root.
 */
#include "sim_harness.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Generous bounds: the sanitizer build starts and stops processes slowly.
constexpr auto kStartTimeout = std::chrono::seconds(30);
// After this long past SIGTERM, stop records a failure and sends SIGKILL.
constexpr auto kStopTimeout = std::chrono::seconds(15);

// Prefixes of the two start-up lines on tqxsim's standard output; start reads the number after
// each with atoi.
const std::string kListening = "listening on 127.0.0.1:";
const std::string kDiscovery = "answering discovery on 127.0.0.1:";

std::string login_name() {
  // The user database's name for the real user id, or an empty string when the id has no entry.
  const passwd* pw = getpwuid(getuid());
  return pw != nullptr ? pw->pw_name : "";
}

// The name the program gives its caller on the local host: the
// administrator's for the super-user and for the fax user, else the login name.
std::string local_caller_name() {
  const uid_t uid = getuid();
  const passwd* fax = getpwnam("telqor");
  if (uid == 0 || (fax != nullptr && fax->pw_uid == uid)) return "telqor";
  return login_name();
}

// The environment every child starts from: times in UTC, and nothing of the
// caller's but the sanitizers' settings, so that a sanitizer build reports as
// it was told.
std::vector<std::string> base_env(const fs::path& root) {
  // HOME, ZEMHOME, TELQOR and ZEMTEMP all point into root, so no child touches the caller's own
  // files.
  std::vector<std::string> env = {"PATH=/usr/bin:/bin", "TZ=UTC", "HOME=" + (root / "home").string(),
                                  "ZEMHOME=" + (root / "zemhome").string(), "TELQOR=" + (root / "telqor").string(),
                                  "ZEMTEMP=" + (root / "temp").string()};
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* v = std::getenv(name)) env.push_back(std::string(name) + "=" + v);
  }
  return env;
}

// Pointers into v's own buffers, ended by a null for execve; they stay valid only while v lives
// unchanged.
std::vector<char*> c_vector(std::vector<std::string>& v) {
  std::vector<char*> out;
  for (auto& s : v) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

int milliseconds_left(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  // Clamped to 0..1000 so that each poll wakes at least once a second. For example, 2500 ms left
  // gives 1000, and a past deadline gives 0.
  return static_cast<int>(std::clamp<long long>(left, 0, 1000));
}

// Waits for pid to exit until deadline; true with its status when it did.
bool wait_exit(pid_t pid, Clock::time_point deadline, int& wstatus) {
  // The process descriptor becomes readable when the child exits, so poll can sleep until then.
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  for (;;) {
    const pid_t done = waitpid(pid, &wstatus, WNOHANG);
    // WNOHANG returns 0 while the child runs. Any error other than EINTR also ends the wait and
    // reports the child as exited.
    if (done == pid || (done < 0 && errno != EINTR)) break;
    const int ms = milliseconds_left(deadline);
    if (ms == 0) {
      if (pidfd >= 0) close(pidfd);
      return false;
    }
    if (pidfd >= 0) {
      pollfd p{pidfd, POLLIN, 0};
      poll(&p, 1, ms);
    } else {
      poll(nullptr, 0, std::min(ms, 10));  // no process descriptors: look again shortly
    }
  }
  if (pidfd >= 0) close(pidfd);
  return true;
}

int exit_status(int wstatus) {
  if (WIFEXITED(wstatus)) return WEXITSTATUS(wstatus);
  // Follows the shell's convention, so SIGTERM (15) gives 143.
  if (WIFSIGNALED(wstatus)) return 128 + WTERMSIG(wstatus);
  return -1;
}

// The files named *ext in the directories under dir, by directory and then
// by name: the server's record of each start in turn.
std::vector<std::string> recorded(const fs::path& dir, const std::string& ext) {
  std::vector<fs::path> files;
  std::error_code ec;
  // If dir cannot be opened, for example because nothing was recorded, ec is set and the list
  // stays empty.
  for (const auto& entry : fs::recursive_directory_iterator(dir, ec)) {
    if (entry.path().extension() == ext) files.push_back(entry.path());
  }
  // Paths sort as strings, so the zero-padded start directories 001, 002 and so on come in start
  // order.
  std::sort(files.begin(), files.end());
  std::vector<std::string> out;
  for (const auto& f : files) out.push_back(read_file(f));
  return out;
}

// The installation tqxsim --init makes, made once per test process in a
// directory of its own; every harness starts from a copy of it. The copy is
// what --init would make there (no file names its own directory) and costs
// none of the database's synchronous writes.
class SampleInstallation {
 public:
  SampleInstallation() {
    std::string tmpl = (fs::temp_directory_path() / "tqx-sample-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) {
      ADD_FAILURE() << "cannot make a temporary directory: " << std::strerror(errno);
      return;
    }
    root_ = tmpl;
    RunSpec init;
    init.path = TQXSIM_BIN;
    init.argv = {TQXSIM_BIN, "--init", (root_ / "telqor").string()};
    init.env = base_env(root_);
    const RunResult r = run_program(init);
    if (r.status != 0) {
      ADD_FAILURE() << "tqxsim --init failed with status " << r.status << ": " << r.err;
      return;
    }
    // Set only after --init succeeds, so a failed init leaves path() empty and each harness then
    // fails its copy.
    path_ = root_ / "telqor";
  }
  ~SampleInstallation() {
    std::error_code ec;
    if (!root_.empty()) fs::remove_all(root_, ec);
  }
  SampleInstallation(const SampleInstallation&) = delete;
  SampleInstallation& operator=(const SampleInstallation&) = delete;

  // The installation, or an empty path when it could not be made.
  const fs::path& path() const { return path_; }

 private:
  fs::path root_;
  fs::path path_;
};

const fs::path& sample_installation() {
  // Built on first use and removed at process exit; later harnesses reuse it.
  static const SampleInstallation sample;
  return sample.path();
}

}  // namespace

SimHarness::SimHarness(SimInstallation kind) : kind_(kind) {
  std::string tmpl = (fs::temp_directory_path() / "tqx-sim-XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) {
    ADD_FAILURE() << "cannot make a temporary directory: " << std::strerror(errno);
    return;
  }
  root_ = tmpl;
  for (const char* dir : {"home", "zemhome", "temp"}) fs::create_directories(root_ / dir);
  // An empty installation gets only a lib directory and is never served: start refuses it, and
  // spec adds no -H.
  if (kind_ == SimInstallation::kEmpty) {
    fs::create_directories(installation() / "lib");
    ok_ = true;
    return;
  }
  const fs::path& sample = sample_installation();
  std::error_code ec;
  if (!sample.empty()) fs::copy(sample, installation(), fs::copy_options::recursive, ec);
  // ok_ stays false, so start refuses this harness.
  if (sample.empty() || ec) {
    ADD_FAILURE() << "cannot copy the sample installation to " << installation() << ": " << ec.message();
    return;
  }
  ok_ = true;
}

SimHarness::~SimHarness() {
  stop();
  if (dead_socket_ >= 0) close(dead_socket_);
  std::error_code ec;
  if (!root_.empty()) fs::remove_all(root_, ec);
}

bool SimHarness::start(const SimConfig& config) {
  if (!ok_ || kind_ != SimInstallation::kSample) {
    ADD_FAILURE() << "no installation to serve";
    return false;
  }
  if (pid_ >= 0) {
    ADD_FAILURE() << "the server is already running";
    return false;
  }
  // Kept so that restart can start again with the same faults, recording and arguments.
  config_ = config;
  char record_dir[16];
  // Each start records into its own directory; starts_ keeps counting across restarts.
  std::snprintf(record_dir, sizeof record_dir, "%03d", ++starts_);
  // Port 0 lets tqxsim choose free TCP and UDP ports, which it then announces.
  std::vector<std::string> argv = {TQXSIM_BIN, "--home", installation().string(), "--port", "0", "--query-port", "0"};
  if (!config.faults.empty()) {
    write_file(root_ / "faults", config.faults);
    argv.insert(argv.end(), {"--faults", (root_ / "faults").string()});
  }
  if (config.record) argv.insert(argv.end(), {"--record", (root_ / "record" / record_dir).string()});
  argv.insert(argv.end(), config.args.begin(), config.args.end());
  std::vector<std::string> env = base_env(root_);
  // Built before fork, so the child only opens, duplicates descriptors and calls execve.
  std::vector<char*> c_argv = c_vector(argv);
  std::vector<char*> c_env = c_vector(env);
  const std::string err_path = (root_ / "tqxsim.err").string();

  int out[2];
  // Close-on-exec keeps the pipe out of later children; dup2 clears that flag on descriptor 1 in
  // the child.
  if (pipe2(out, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe failed: " << std::strerror(errno);
    return false;
  }
  // Taken before fork: if the test process dies before prctl takes effect, the child's parent
  // differs and the child exits with 125.
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    // The server must not outlive a test process that dies without cleaning up.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(125);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    // Exit codes 125, 126 and 127 tell apart the failures before exec; stop's status reports them.
    if (err < 0 || in < 0) _exit(126);
    dup2(in, 0);
    dup2(out[1], 1);
    dup2(err, 2);
    execve(TQXSIM_BIN, c_argv.data(), c_env.data());
    _exit(127);
  }
  // The parent must drop the write end, or read would never see end of file when the child exits.
  close(out[1]);
  if (pid < 0) {
    close(out[0]);
    ADD_FAILURE() << "fork failed: " << std::strerror(errno);
    return false;
  }
  pid_ = pid;
  stdout_fd_ = out[0];

  // The first line names the port, the second the discovery port; nothing is
  // asked of the server before them.
  std::string line;
  const auto deadline = Clock::now() + kStartTimeout;
  // Reads until two newlines arrive, the deadline passes, or the pipe reaches end of file or
  // fails.
  while (std::count(line.begin(), line.end(), '\n') < 2) {
    const int ms = milliseconds_left(deadline);
    if (ms == 0) break;
    pollfd p{stdout_fd_, POLLIN, 0};
    const int ready = poll(&p, 1, ms);
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    char buf[256];
    const ssize_t n = read(stdout_fd_, buf, sizeof buf);
    if (n <= 0) break;
    line.append(buf, static_cast<std::size_t>(n));
  }
  if (line.rfind(kListening, 0) == 0) port_ = std::atoi(line.c_str() + kListening.size());
  // Without a newline, npos + 1 wraps to 0 and the comparison below fails at the start of the
  // first line.
  const std::size_t second = line.find('\n') + 1;
  if (line.compare(second, kDiscovery.size(), kDiscovery) == 0) {
    query_port_ = std::atoi(line.c_str() + second + kDiscovery.size());
  }
  if (port_ <= 0 || query_port_ <= 0) {
    // Reaps the child so that its status and standard error explain the failure.
    const int status = stop();
    ADD_FAILURE() << "tqxsim did not start (status " << status << "); it wrote \"" << line << "\" and on standard error:\n"
                  << read_file(err_path);
    port_ = 0;
    query_port_ = 0;
    return false;
  }
  return true;
}

int SimHarness::stop() {
  if (pid_ < 0) return -1;
  kill(pid_, SIGTERM);
  int wstatus = 0;
  if (!wait_exit(pid_, Clock::now() + kStopTimeout, wstatus)) {
    ADD_FAILURE() << "tqxsim did not stop on SIGTERM; killed";
    kill(pid_, SIGKILL);
    // SIGKILL cannot be ignored, so a blocking wait follows, retried only on EINTR.
    while (waitpid(pid_, &wstatus, 0) < 0 && errno == EINTR) {
    }
  }
  pid_ = -1;
  close(stdout_fd_);
  stdout_fd_ = -1;
  return exit_status(wstatus);
}

bool SimHarness::restart() {
  const int status = stop();
  // Only an exit status of 0 on SIGTERM counts as clean.
  if (status != 0) {
    ADD_FAILURE() << "the server did not exit cleanly before the restart (status " << status << ")";
    return false;
  }
  return start(config_);
}

// Binds a loopback socket to an assigned port without listening, so connections there are refused
// while no other process can take the port. Later calls reuse the same socket and port.
bool SimHarness::use_dead_port() {
  if (dead_socket_ < 0) {
    dead_socket_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (dead_socket_ < 0 || bind(dead_socket_, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
        getsockname(dead_socket_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      ADD_FAILURE() << "cannot reserve a loopback port: " << std::strerror(errno);
      if (dead_socket_ >= 0) close(dead_socket_);
      dead_socket_ = -1;
      return false;
    }
    port_ = ntohs(addr.sin_port);
  }
  return true;
}

RunSpec SimHarness::spec(const std::vector<std::string>& args, const std::vector<std::string>& env) const {
  RunSpec s;
  s.path = TQXADMIN_BIN;
  s.argv.push_back(TQXADMIN_BIN);
  // An argument starting with -H means the caller names its own host, and the harness then adds
  // none.
  const bool own_host = std::any_of(args.begin(), args.end(), [](const std::string& a) { return a.rfind("-H", 0) == 0; });
  if (kind_ == SimInstallation::kSample && !own_host) {
    s.argv.insert(s.argv.end(), {"-H", "127.0.0.1:" + std::to_string(port_)});
  }
  for (const auto& a : args) s.argv.push_back(expand(a));
  s.env = base_env(root_);
  // Extra entries come after the base environment.
  for (const auto& e : env) s.env.push_back(expand(e));
  return s;
}

RunResult SimHarness::run(const std::vector<std::string>& args, const std::string& stdin_text,
                          const std::vector<std::string>& env) const {
  RunSpec s = spec(args, env);
  s.stdin_text = expand(stdin_text);
  return run_program(s);
}

std::vector<std::string> SimHarness::requests() const { return recorded(root_ / "record", ".req"); }

std::vector<std::string> SimHarness::responses() const { return recorded(root_ / "record", ".rsp"); }

std::string SimHarness::request_with(std::string_view cmdtype) const {
  const std::string tag = "<cmdtype>" + std::string(cmdtype) + "</cmdtype>";
  std::vector<std::string> found;
  for (auto& r : requests()) {
    if (r.find(tag) != std::string::npos) found.push_back(std::move(r));
  }
  // Exactly one recorded request must carry the tag; none or several fail the test and return an
  // empty string.
  if (found.size() != 1) {
    ADD_FAILURE() << found.size() << " recorded requests carry " << tag;
    return "";
  }
  return found[0];
}

std::string SimHarness::expand(const std::string& text) const {
  std::string out = replace_all(text, "{ROOT}", root_.string());
  out = replace_all(out, "{TELQOR}", installation().string());
  out = replace_all(out, "{PORT}", std::to_string(port_));
  out = replace_all(out, "{QPORT}", std::to_string(query_port_));
  // For a sample installation the program runs on the local host, so it names its caller through
  // the rule in local_caller_name.
  return replace_all(out, "{LOGNAME}", kind_ == SimInstallation::kSample ? local_caller_name() : login_name());
}
