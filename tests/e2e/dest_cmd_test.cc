// The destination commands against the simulated server: the golden cases
// of cases_state_device.h, and the requests that reach the server.
#include <gtest/gtest.h>

#include <filesystem>

#include "cases_state_device.h"
#include "sim_harness.h"

namespace {

const std::filesystem::path kGolden = std::filesystem::path(TQX_E2E_GOLDEN) / "dest";

TEST(DestCmdTest, GoldenCases) {
  for (const SimCase& c : kDestCases) expect_sim_case(c, kGolden);
}

TEST(DestCmdTest, WireFormat) {
  for (const DestWireCase& c : kDestWireCases) {
    SCOPED_TRACE(c.name);
    expect_sim_request(c.args, c.cmdtype, c.request, kGolden);
  }
}

}  // namespace
