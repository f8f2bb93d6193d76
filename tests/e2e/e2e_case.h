// End-to-end cases as rows: the real tqxadmin run as a separate process in a
// controlled environment, with or without the simulated server, its standard
// output, standard error and exit status compared exactly.
//
// A family of cases is one file, <family>_cases.cc, with a table of E2eCase
// rows and one line that registers them:
//
//   INSTANTIATE_TEST_SUITE_P(dest, E2e, ::testing::ValuesIn(kCases), e2e_case_name);
//
// The instantiation's name is the family: an expected text "@name" is the
// file golden/<family>/name. Each row becomes the test <family>/E2e.Case/<name>,
// run against an installation and port of its own.
//
// In every text {ROOT} stands for the case's temporary directory, {TELQOR}
// for its installation, {PORT} for the server's port (with no server, a
// loopback port where nothing listens), {QPORT} for the UDP port where it
// answers discovery and {LOGNAME} for the caller's name
// as the program reports it (SimHarness::expand()).
#pragma once

#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

// One command: its arguments after the program name ("-H 127.0.0.1:{PORT}"
// goes first when the case has a server and args name no -H), standard input
// and what it must print and return.
struct E2eStep {
  std::vector<std::string> args = {};
  std::string out = {};
  std::string err = {};
  int status = 0;
  std::string stdin_text = {};
  std::vector<std::string> env = {};  // "NAME=value", added to the controlled environment
  bool restart = false;               // stop the server and start it again on the same installation first
};

// The request a command of the case sent, byte for byte as the server
// received it: the one recorded request that carries <cmdtype>cmdtype</cmdtype>.
struct E2eRequest {
  std::string cmdtype = {};   // "": none compared
  std::string expected = {};  // the document, or "@name" for a golden file
};

// A case: its steps in order, against one fresh installation.
struct E2eCase {
  const char* name = "";  // the test's name: letters, digits and '_'
  std::vector<E2eStep> steps = {};
  std::string faults = {};      // the server's faults script, one directive per request
  bool server = true;           // false: an empty installation, no server
  std::string user_ini = {};    // content of $ZEMHOME/telqor.ini
  std::string system_ini = {};  // content of $TELQOR/lib/telqor.ini
  std::vector<std::string> sim_args = {};  // further tqxsim options (--clock, --sched-delay)
  E2eRequest request = {};      // compared after the last step
};

// The parameterised test every family instantiates.
class E2e : public ::testing::TestWithParam<E2eCase> {};

// The test name of a row: its name.
std::string e2e_case_name(const ::testing::TestParamInfo<E2eCase>& info);

// Failure messages name the row.
void PrintTo(const E2eCase& c, std::ostream* os);

// Runs the steps of c and compares each step's output, error text and status,
// then the recorded request. Golden files are read from golden_dir.
void run_e2e_case(const E2eCase& c, const std::filesystem::path& golden_dir);
