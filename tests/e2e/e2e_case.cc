/*
 * Runs one E2eCase row. It refuses faults, a compared request, restarts or server options in a
 * case without a server, then builds a harness on the sample or empty installation and writes any
 * ini files. It then starts the server, recording requests only when one is compared, or points at
 * a dead port. Each step's output, error and status are compared with expected texts expanded by
 * the harness; the recorded request is compared last.
 */
#include "e2e_case.h"

#include <algorithm>
#include <string_view>

#include "run_program.h"
#include "sim_harness.h"

namespace {

namespace fs = std::filesystem;

// Builds the command line shown in traces, e.g. {"dial", "-d", "tty1"} gives "dial -d tty1".
std::string joined(const std::vector<std::string>& args) {
  std::string out;
  for (const auto& a : args) out += (out.empty() ? "" : " ") + a;
  return out;
}

// An expected text: the golden file golden_dir/name for "@name", else text
// itself; expanded by sim.
std::string expected(const SimHarness& sim, const std::string& text, const fs::path& golden_dir) {
  if (!text.empty() && text[0] == '@') {
    const fs::path file = golden_dir / text.substr(1);
    // A missing golden file is reported without stopping the test.
    if (!fs::exists(file)) ADD_FAILURE() << "no golden file " << file;
    return sim.expand(read_file(file));
  }
  return sim.expand(text);
}

// The family of the running test: the name its rows were instantiated under.
std::string family() {
  const std::string_view suite = ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
  // A suite named "dial/E2e" gives "dial"; a name without '/' is kept whole, since find returns
  // npos.
  return std::string(suite.substr(0, suite.find('/')));
}

}  // namespace

std::string e2e_case_name(const ::testing::TestParamInfo<E2eCase>& info) { return info.param.name; }

void PrintTo(const E2eCase& c, std::ostream* os) { *os << c.name; }

void run_e2e_case(const E2eCase& c, const fs::path& golden_dir) {
  const bool record = !c.request.cmdtype.empty();
  if (!c.server) {
    const bool restarts = std::any_of(c.steps.begin(), c.steps.end(), [](const E2eStep& s) { return s.restart; });
    // ASSERT_FALSE returns from this function, so no step runs after this failure.
    ASSERT_FALSE(!c.faults.empty() || record || restarts || !c.sim_args.empty())
        << "faults, request, restart and server options need a server";
  }
  SimHarness sim(c.server ? SimInstallation::kSample : SimInstallation::kEmpty);
  ASSERT_TRUE(sim.ok());
  if (!c.user_ini.empty()) write_file(sim.user_ini(), c.user_ini);
  if (!c.system_ini.empty()) write_file(sim.system_ini(), c.system_ini);
  if (c.server) {
    ASSERT_TRUE(sim.start({.faults = c.faults, .record = record, .args = c.sim_args}));
  } else {
    ASSERT_TRUE(sim.use_dead_port());
  }
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    const E2eStep& step = c.steps[i];
    SCOPED_TRACE("step " + std::to_string(i + 1) + ": tqxadmin " + joined(step.args));
    // The restart happens before the step's command runs.
    if (step.restart) {
      ASSERT_TRUE(sim.restart());
    }
    const RunResult r = sim.run(step.args, step.stdin_text, step.env);
    EXPECT_EQ(expected(sim, step.out, golden_dir), r.out);
    EXPECT_EQ(expected(sim, step.err, golden_dir), r.err);
    EXPECT_EQ(step.status, r.status);
  }
  if (c.server) {
    EXPECT_EQ(0, sim.stop()) << "the server did not exit cleanly";
  }
  // The request is compared only after the server has been stopped.
  if (record) {
    EXPECT_EQ(expected(sim, c.request.expected, golden_dir), sim.request_with(c.request.cmdtype));
  }
}

TEST_P(E2e, Case) { run_e2e_case(GetParam(), fs::path(TQX_E2E_GOLDEN) / family()); }
