// The simulated server as a test fixture: a fresh sample installation in a
// temporary directory, tqxsim serving it on a free loopback port, and runs of
// the real tqxadmin against it in a controlled environment.
//
// Everything a harness starts it also ends: the destructor stops the server
// (SIGTERM, then SIGKILL when it does not exit in time) and removes the
// directory, on every path out of a test. The server also gets SIGTERM when
// the test process itself dies.
//
// Typical use, one installation per case:
//
//   SimHarness sim;
//   ASSERT_TRUE(sim.start({.faults = "close\n"}));
//   RunResult r = sim.run({"list"});
//
// Tables of cases (SimCase rows) run through expect_sim_case(); wire tests
// compare a recorded request with a golden document through
// expect_sim_request().
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "run_program.h"

struct SimConfig {
  std::string faults = {};  // text of the server's faults file; "" for none
  bool record = false;      // keep every request and response the server sees
};

class SimHarness {
 public:
  // Makes the temporary directory and a fresh sample installation in it, a
  // copy of what tqxsim --init makes. A failure fails the current test; ok()
  // then says false.
  SimHarness();
  ~SimHarness();
  SimHarness(const SimHarness&) = delete;
  SimHarness& operator=(const SimHarness&) = delete;

  bool ok() const { return ok_; }

  // Starts the server on a free loopback port and waits for the line that
  // names it. False, with a test failure naming what the server said, when
  // it does not come up in time.
  bool start(const SimConfig& config = {});

  // Stops the server: SIGTERM, a bounded wait, SIGKILL after it. Returns its
  // exit status (128 + signal when killed), or -1 when none was running.
  int stop();

  // Makes port() a loopback port where nothing listens, held for the life of
  // the harness so that no other process can take it meanwhile: a command
  // run there meets a server that is not running.
  bool use_dead_port();

  int port() const { return port_; }

  // Runs tqxadmin in the controlled environment: HOME, ZEMHOME, ZEMTEMP
  // private to the harness, TELQOR the installation, TZ=UTC, no other ZEM
  // variable.
  // "-H 127.0.0.1:PORT" goes before args unless args name -H themselves.
  // Placeholders are replaced in args, env and stdin_text (see expand()).
  RunResult run(const std::vector<std::string>& args, const std::string& stdin_text = {},
                const std::vector<std::string>& env = {}) const;

  // The run() of args as a spec, for callers that change more of it.
  RunSpec spec(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) const;

  // The documents the server recorded (start() with record), oldest first.
  std::vector<std::string> requests() const;
  std::vector<std::string> responses() const;

  // The one recorded request that carries <cmdtype>NAME</cmdtype>; "" with a
  // test failure when there is none or more than one.
  std::string request_with(std::string_view cmdtype) const;

  // text with {ROOT} (the temporary directory), {TELQOR} (the installation),
  // {PORT} and {LOGNAME} (the caller's name as the program reports it)
  // replaced.
  std::string expand(const std::string& text) const;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path installation() const { return root_ / "telqor"; }

 private:
  std::filesystem::path root_;
  bool ok_ = false;
  int pid_ = -1;          // the running server, -1 for none
  int stdout_fd_ = -1;    // read end of its standard output
  int dead_socket_ = -1;  // bound, never listening: use_dead_port()
  int port_ = 0;
};

// One command of a case: arguments after the program name, the expected
// standard output, standard error and exit status, and its standard input.
// An expected text "@name" is the golden file name under the case table's
// directory; other texts are expanded by SimHarness::expand().
struct SimStep {
  std::vector<std::string> args;
  std::string out;
  std::string err;
  int status = 0;
  std::string stdin_text = {};
};

// A case: steps run in order against one fresh installation, the server
// misbehaving as faults (a faults file's text) scripts it.
struct SimCase {
  const char* name;
  std::vector<SimStep> steps;
  std::string faults = {};
};

// Runs the steps of c against a fresh server and compares each step's output,
// error text and status exactly.
void expect_sim_case(const SimCase& c, const std::filesystem::path& golden_dir);

// Runs one command against a fresh recording server and returns the request
// it sent that carries cmdtype, byte for byte as the server received it.
std::string sim_request(const std::vector<std::string>& args, std::string_view cmdtype);

// Runs one command against a fresh recording server and compares the request
// that carries cmdtype with expected ("@name" for a golden file), exactly.
void expect_sim_request(const std::vector<std::string>& args, std::string_view cmdtype, const std::string& expected,
                        const std::filesystem::path& golden_dir);

// An expected text: the golden file golden_dir/name for "@name", else text
// itself; expanded by sim.
std::string sim_expected(const SimHarness& sim, const std::string& text, const std::filesystem::path& golden_dir);
