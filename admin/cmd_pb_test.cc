/*
 * Tests the pb option rows and pb_getline. Each option goes straight through adm_apply_option with
 * one letter and argument, and the test checks the return, the error text and the PbSettings
 * fields it sets. Lines are read from in-memory streams with a small limit, so the too-long case
 * is cheap to reach.
 */
#include "admin/cmd_pb.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Calls the option table directly, without an argument vector or voptind.
int apply(std::span<const AdmOpt<PbSettings>> rows, PbSettings& pb, char c, const char* arg, std::string& err) {
  return adm_apply_option(rows, pb, c, arg, err);
}

TEST(PbOptions, GlobalOptions) {
  PbSettings pb;
  std::string err;
  EXPECT_EQ(0, apply(pb_options.rows, pb, 'u', "alice", err));
  EXPECT_STREQ("alice", pb.user);
  EXPECT_EQ(0, apply(pb_options.rows, pb, 'p', "group", err));
  EXPECT_EQ('g', pb.db);
  EXPECT_EQ(0, apply(pb_options.rows, pb, 'p', "m", err));
  EXPECT_EQ('m', pb.db);
  EXPECT_EQ(-1, apply(pb_options.rows, pb, 'p', "Person", err));
  EXPECT_EQ("invalid db type Person", err);
  EXPECT_EQ(-1, apply(pb_options.rows, pb, 'p', "", err));
  EXPECT_EQ("invalid db type ", err);
  // A letter that has no row in the table returns 1, which is different from the -1 of a refused
  // argument.
  EXPECT_EQ(1, apply(pb_options.rows, pb, 'x', nullptr, err));
}

TEST(PbOptions, HeaderSortAndForms) {
  struct Case {
    char letter;
    const char* arg;
    int rc;
    const char* err;
  };
  // "last" passes because -s reads only its first letter, and "L" fails because that letter is
  // compared exactly. "CSV" passes because form names ignore case.
  const Case cases[] = {
      {'h', "on", 0, ""},   {'h', "YES", 0, ""},    {'h', "2", 0, ""},     {'h', "off", 0, ""},
      {'h', "0", 0, ""},    {'h', "one", -1, "invalid hdr option one"},    {'s', "last", 0, ""},
      {'s', "x", -1, "invalid sort order x"}, {'s', "L", -1, "invalid sort order L"},
      {'F', "CSV", 0, ""},  {'F', "csvx", -1, "invalid output format csvx"},
      {'t', "lname = Sm*", 0, ""}, {'t', "lname=*x", -1, "invalid tag lname=*x"},
  };
  for (const Case& c : cases) {
    PbSettings pb;
    std::string err;
    EXPECT_EQ(c.rc, apply(pb_cmd_options.rows, pb, c.letter, c.arg, err)) << c.letter << c.arg;
    EXPECT_EQ(c.err, err) << c.letter << c.arg;
  }

  // From here on one PbSettings is shared, so each apply builds on the ones before it.
  PbSettings pb;
  std::string err;
  apply(pb_cmd_options.rows, pb, 'h', "2", err);
  EXPECT_TRUE(pb.header);
  apply(pb_cmd_options.rows, pb, 's', "company", err);
  EXPECT_EQ(kPbsCompany, pb.sort);
  apply(pb_cmd_options.rows, pb, 's', "u", err);
  EXPECT_EQ(kPbsUnsorted, pb.sort);

  // The forms: delimiter, quoting and the eval form; the last one given wins.
  EXPECT_EQ(',', pb.delim);
  // Before any -F, quoting keeps its default of -1 even though the delimiter is already ','.
  EXPECT_EQ(-1, pb.quoting);
  apply(pb_cmd_options.rows, pb, 'F', "eval", err);
  EXPECT_TRUE(pb.eval);
  apply(pb_cmd_options.rows, pb, 'F', "Pipe", err);
  EXPECT_FALSE(pb.eval);
  EXPECT_EQ('|', pb.delim);
  EXPECT_EQ(-1, pb.quoting);
  apply(pb_cmd_options.rows, pb, 'F', "csv", err);
  EXPECT_EQ(',', pb.delim);
  EXPECT_EQ(1, pb.quoting);

  // Filter tags add up.
  apply(pb_cmd_options.rows, pb, 't', "lname = S*", err);
  apply(pb_cmd_options.rows, pb, 't', "company!=Acme", err);
  EXPECT_EQ(2, Tqx_Bcount(pb.filters.get()));
  EXPECT_EQ(-1, apply(pb_cmd_options.rows, pb, 't', "nothing", err));
  EXPECT_EQ(2, Tqx_Bcount(pb.filters.get()));
}

// fmemopen gets a writable copy, and it is given the copy's size, so embedded NUL bytes reach
// pb_getline.
std::vector<std::string> lines_of(const std::string& text, std::size_t max) {
  std::string copy = text;
  std::FILE* in = fmemopen(copy.data(), copy.size(), "r");
  std::vector<std::string> out;
  std::string line;
  for (TioRead got; (got = pb_getline(in, line, max)) != TioRead::end;) {
    out.push_back(got == TioRead::too_long ? "<too long>" : line);
  }
  std::fclose(in);
  return out;
}

TEST(PbLines, ReadsLinesUpToTheLimit) {
  using V = std::vector<std::string>;
  EXPECT_EQ((V{"a", "", "b c"}), lines_of("a\n\nb c", 5));
  EXPECT_EQ((V{"12345", "<too long>", "x"}), lines_of("12345\n123456\nx\n", 5));
  EXPECT_EQ((V{"<too long>"}), lines_of("123456", 5));
  // Empty input gives no lines at all, not one empty line.
  EXPECT_EQ(V{}, lines_of("", 5));
  EXPECT_EQ((V{std::string("a\0b", 3)}), lines_of(std::string("a\0b\n", 4), 5));
  // A line of exactly PB_LINE_MAX characters still fits.
  EXPECT_EQ(V{std::string(PB_LINE_MAX, 'x')}, lines_of(std::string(PB_LINE_MAX, 'x') + "\n", PB_LINE_MAX));
}

}  // namespace
