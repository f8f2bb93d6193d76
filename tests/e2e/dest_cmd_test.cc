// Runs the golden cases of the destination commands (cases_state_device.h):
// each case gets a fresh sample installation and its own simulated server,
// and every step runs the real tqxadmin against it and compares standard
// output, standard error and the exit status exactly.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "cases_state_device.h"
#include "run_program.h"

namespace {

namespace fs = std::filesystem;

const fs::path kGolden = fs::path(TQX_E2E_GOLDEN) / "dest";
// The simulated server is built beside tqxadmin.
const fs::path kSimBin = fs::path(TQXADMIN_BIN).parent_path() / "tqxsim";

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string expected(const std::string& text) {
  if (!text.empty() && text[0] == '@') return read_file(kGolden / text.substr(1));
  return text;
}

// A simulated server on a free port of the loopback, stopped when the
// object goes.
class Server {
 public:
  // Starts the server on the installation `home`; `record` (may be empty)
  // keeps the requests, `faults` (may be empty) scripts its misbehaviour.
  bool start(const fs::path& home, const fs::path& record, const fs::path& faults) {
    int out[2];
    if (pipe(out) != 0) return false;
    std::vector<std::string> args = {kSimBin.string(), "--home", home.string(), "--port", "0"};
    if (!record.empty()) args.insert(args.end(), {"--record", record.string()});
    if (!faults.empty()) args.insert(args.end(), {"--faults", faults.string()});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], 1);
      close(out[0]);
      close(out[1]);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(out[1]);
    if (pid_ < 0) {
      close(out[0]);
      return false;
    }
    // The first line names the address and port: "listening on ADDR:PORT".
    std::string line;
    pollfd pfd = {out[0], POLLIN, 0};
    char c;
    while (line.find('\n') == std::string::npos && poll(&pfd, 1, 5000) > 0 && read(out[0], &c, 1) == 1) {
      line += c;
    }
    close(out[0]);
    const auto colon = line.rfind(':');
    if (line.rfind("listening on ", 0) != 0 || colon == std::string::npos) return false;
    port_ = std::atoi(line.c_str() + colon + 1);
    return port_ > 0;
  }

  ~Server() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

  int port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

class DestCmdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "tqx-dest-XXXXXX").string();
    ASSERT_NE(nullptr, mkdtemp(tmpl.data()));
    root_ = tmpl;
    for (const char* dir : {"home", "zemhome", "temp"}) fs::create_directories(root_ / dir);
    // One sample installation, copied afresh for every case.
    RunSpec init;
    init.path = kSimBin.string();
    init.argv = {kSimBin.string(), "--init", (root_ / "sample").string()};
    init.env = {"PATH=/usr/bin:/bin", "TZ=UTC"};
    ASSERT_EQ(0, run_program(init).status);
  }
  void TearDown() override { fs::remove_all(root_); }

  // A fresh sample installation and a server on it.
  void start_server(Server& server, const std::string& faults, bool record) {
    fs::remove_all(root_ / "telqor");
    fs::remove_all(root_ / "record");
    fs::copy(root_ / "sample", root_ / "telqor", fs::copy_options::recursive);
    fs::path faults_file;
    if (!faults.empty()) {
      faults_file = root_ / "faults";
      std::ofstream(faults_file) << faults;
    }
    ASSERT_TRUE(server.start(root_ / "telqor", record ? root_ / "record" : fs::path(), faults_file));
  }

  RunResult run(const Server& server, const std::vector<std::string>& args) const {
    RunSpec s;
    s.path = TQXADMIN_BIN;
    s.argv.push_back("tqxadmin");
    s.argv.insert(s.argv.end(), args.begin(), args.end());
    s.env = {"PATH=/usr/bin:/bin",
             "TZ=UTC",
             "HOME=" + (root_ / "home").string(),
             "ZEMHOME=" + (root_ / "zemhome").string(),
             "TELQOR=" + (root_ / "telqor").string(),
             "ZEMTEMP=" + (root_ / "temp").string(),
             "ZEMUSER=telqor",
             "ZEMHOST=127.0.0.1:" + std::to_string(server.port())};
    return run_program(s);
  }

  // The recorded request whose cmdtype element names `cmdtype`.
  std::string recorded_request(const std::string& cmdtype) const {
    const std::string tag = "<cmdtype>" + cmdtype + "</cmdtype>";
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(root_ / "record")) {
      if (e.path().extension() == ".req") files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
      std::string text = read_file(f);
      if (text.find(tag) != std::string::npos) return text;
    }
    return "(no request " + cmdtype + ")";
  }

  fs::path root_;
};

TEST_F(DestCmdTest, GoldenCases) {
  for (const DestCase& c : kDestCases) {
    SCOPED_TRACE(c.name);
    Server server;
    start_server(server, c.faults, false);
    if (HasFatalFailure()) return;
    for (const DestStep& step : c.steps) {
      std::string line;
      for (const auto& a : step.args) line += " " + a;
      SCOPED_TRACE("tqxadmin" + line);
      RunResult r = run(server, step.args);
      EXPECT_EQ(expected(step.out), r.out);
      EXPECT_EQ(expected(step.err), r.err);
      EXPECT_EQ(step.status, r.status);
    }
  }
}

TEST_F(DestCmdTest, WireFormat) {
  for (const DestWireCase& c : kDestWireCases) {
    SCOPED_TRACE(c.name);
    Server server;
    start_server(server, "", true);
    if (HasFatalFailure()) return;
    RunResult r = run(server, c.args);
    EXPECT_EQ("", r.err);
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(expected(c.request), recorded_request(c.cmdtype));
  }
}

}  // namespace
