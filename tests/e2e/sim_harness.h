// The installation and server of one end-to-end case: a temporary directory
// with a private home, user directory and temporary directory, an
// installation in it (a copy of the sample one, or an empty one for cases
// without a server), tqxsim serving it on a free loopback port, and runs of
// the real tqxadmin against it in a controlled environment.
//
// Everything a harness starts it also ends: the destructor stops the server
// (SIGTERM, then SIGKILL when it does not exit in time) and removes the
// directory, on every path out of a test. The server also gets SIGTERM when
// the test process itself dies.
//
//   SimHarness sim;
//   ASSERT_TRUE(sim.start({.faults = "close\n"}));
//   RunResult r = sim.run({"list"});
//
// Cases are rows of e2e_case.h; this is what runs them.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "run_program.h"

struct SimConfig {
  std::string faults = {};              // text of the server's faults file; "" for none
  bool record = false;                  // keep every request and response the server sees
  std::vector<std::string> args = {};   // further tqxsim options, such as {"--clock", "20260105120000"}
};

enum class SimInstallation {
  kSample,  // a copy of what tqxsim --init makes, served on 127.0.0.1
  kEmpty,   // lib/ and nothing else: for runs that reach no server
};

class SimHarness {
 public:
  // Makes the temporary directory and the installation in it. A failure
  // fails the current test; ok() then says false.
  explicit SimHarness(SimInstallation kind = SimInstallation::kSample);
  ~SimHarness();
  SimHarness(const SimHarness&) = delete;
  SimHarness& operator=(const SimHarness&) = delete;

  bool ok() const { return ok_; }

  // Starts the server on a free loopback port, answering discovery on a free
  // UDP port, and waits for the lines that name them. False, with a test
  // failure naming what the server said, when it does not come up in time.
  bool start(const SimConfig& config = {});

  // Stops the server: SIGTERM, a bounded wait, SIGKILL after it. Returns its
  // exit status (128 + signal when killed), or -1 when none was running.
  int stop();

  // Stops the server, which must exit cleanly, and starts it again on the
  // same installation with the configuration of the last start(). It may
  // listen on another port: port(), run() and expand() follow it. A faults
  // script starts again from its first directive.
  bool restart();

  // Makes port() a loopback port where nothing listens, held for the life of
  // the harness so that no other process can take it meanwhile: a command
  // run there meets a server that is not running.
  bool use_dead_port();

  int port() const { return port_; }
  // The UDP port where the server answers discovery.
  int query_port() const { return query_port_; }

  // Runs tqxadmin in the controlled environment: HOME, ZEMHOME, ZEMTEMP
  // private to the harness, TELQOR the installation, TZ=UTC, no other ZEM
  // variable.
  // With the sample installation "-H 127.0.0.1:PORT" goes before args unless
  // args name -H themselves.
  // Placeholders are replaced in args, env and stdin_text (see expand()).
  RunResult run(const std::vector<std::string>& args, const std::string& stdin_text = {},
                const std::vector<std::string>& env = {}) const;

  // The run() of args as a spec, for callers that change more of it.
  RunSpec spec(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) const;

  // The documents the server recorded (start() with record), oldest first,
  // across restarts.
  std::vector<std::string> requests() const;
  std::vector<std::string> responses() const;

  // The one recorded request that carries <cmdtype>NAME</cmdtype>; "" with a
  // test failure when there is none or more than one.
  std::string request_with(std::string_view cmdtype) const;

  // text with {ROOT} (the temporary directory), {TELQOR} (the installation),
  // {PORT}, {QPORT} (the discovery port) and {LOGNAME} replaced. {LOGNAME} is the caller's name as the
  // program reports it: with the sample installation, whose server is local,
  // the administrator's for the super-user and the fax user, else the login
  // name; with the empty one (commands that name remote hosts) the login name.
  std::string expand(const std::string& text) const;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path installation() const { return root_ / "telqor"; }
  // $ZEMHOME/telqor.ini and $TELQOR/lib/telqor.ini.
  std::filesystem::path user_ini() const { return root_ / "zemhome" / "telqor.ini"; }
  std::filesystem::path system_ini() const { return installation() / "lib" / "telqor.ini"; }

 private:
  std::filesystem::path root_;
  SimInstallation kind_;
  bool ok_ = false;
  SimConfig config_;      // of the last start()
  int starts_ = 0;        // each start records into a directory of its own
  int pid_ = -1;          // the running server, -1 for none
  int stdout_fd_ = -1;    // read end of its standard output
  int dead_socket_ = -1;  // bound, never listening: use_dead_port()
  int port_ = 0;
  int query_port_ = 0;
};
