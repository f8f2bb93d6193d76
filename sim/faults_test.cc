/*
 * Checks the faults parser and the queue it fills. Each test parses a script with
 * sim_faults_parse, then calls sim_faults_next once per expected request, comparing kinds and the
 * seconds or bytes each fault carried. Bad scripts must fail with the exact line-numbered message.
 */
#include "sim/faults.h"

#include <gtest/gtest.h>

namespace {

TEST(FaultsTest, DirectivesApplyInOrderWithCounts) {
  SimFaults faults;
  std::string err;
  // The script holds a comment, a blank line and an indented line, which the parser must skip or
  // accept as they are.
  ASSERT_EQ(0, sim_faults_parse("# script\n\ndelay 1.5\nclose x2\n  huge 1000\nok\ngarbage\nheaders\ntruncate\n",
                                faults, err))
      << err;
  const SimFaultKind expected[] = {SimFaultKind::delay,   SimFaultKind::close,   SimFaultKind::close,
                                   SimFaultKind::huge,    SimFaultKind::ok,      SimFaultKind::garbage,
                                   SimFaultKind::headers, SimFaultKind::truncate, SimFaultKind::ok};
  std::vector<SimFault> got;
  // Nine calls for seven directive lines: "close x2" yields two faults, and the last call finds
  // the queue empty and gets ok.
  for (SimFaultKind kind : expected) {
    got.push_back(sim_faults_next(faults));
    EXPECT_EQ(kind, got.back().kind);
  }
  EXPECT_DOUBLE_EQ(1.5, got[0].seconds);
  EXPECT_EQ(1000u, got[3].bytes);
}

TEST(FaultsTest, HostileDirectivesAndTheirDefaults) {
  SimFaults faults;
  std::string err;
  // "deep 300 x2" checks that the count is stripped before the argument is counted and that both
  // uses carry the same 300.
  ASSERT_EQ(0, sim_faults_parse("endless\ndrip\ndrip 0.25\nendless-file\ndeep\ndeep 300 x2\nentities\nctlmsg\n",
                                faults, err))
      << err;
  const SimFaultKind expected[] = {SimFaultKind::endless, SimFaultKind::drip,     SimFaultKind::drip,
                                   SimFaultKind::endless_file, SimFaultKind::deep, SimFaultKind::deep,
                                   SimFaultKind::deep,    SimFaultKind::entities, SimFaultKind::ctlmsg};
  std::vector<SimFault> got;
  for (SimFaultKind kind : expected) {
    got.push_back(sim_faults_next(faults));
    EXPECT_EQ(kind, got.back().kind);
  }
  // A bare drip and a bare deep take the parser's defaults of 1 second and 100000 levels.
  EXPECT_DOUBLE_EQ(1, got[1].seconds);
  EXPECT_DOUBLE_EQ(0.25, got[2].seconds);
  EXPECT_EQ(100000u, got[4].bytes);
  EXPECT_EQ(300u, got[5].bytes);
  EXPECT_EQ(300u, got[6].bytes);
}

// Each text fails at its first bad line. "huge -5" fails as a size because strtoull turns it into
// a value above 2^32, and "drip 0" falls under drip's 0.001 floor.
TEST(FaultsTest, BadLinesAreRefusedWithTheirNumber) {
  struct Case {
    const char* text;
    const char* msg;
  } cases[] = {
      {"ok\nexplode\n", "line 2: unknown directive explode"},
      {"delay\n", "line 1: wrong number of arguments for delay"},
      {"delay soon\n", "line 1: invalid delay soon"},
      {"close now\n", "line 1: wrong number of arguments for close"},
      {"huge -5\n", "line 1: invalid size -5"},
      {"drip 0\n", "line 1: invalid delay 0"},
      {"endless 5\n", "line 1: wrong number of arguments for endless"},
  };
  for (const Case& c : cases) {
    SimFaults faults;
    std::string err;
    EXPECT_EQ(-1, sim_faults_parse(c.text, faults, err)) << c.text;
    EXPECT_EQ(c.msg, err);
  }
}

}  // namespace
