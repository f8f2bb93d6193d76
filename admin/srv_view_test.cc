/*
 * Tests the server views against fixed inputs: how class members wrap, the info lines and the
 * state header. Objects are built in place with the Tqx setters. Tests that print times pin the
 * time zone with ScopedTz, so the expected texts do not depend on the machine. class_of and
 * line_lengths serve the wrap test: the first builds a queue status whose members list holds one
 * obj-class per name, and the second measures each printed line as it would stand in a full class
 * row.
 */
#include "admin/srv_view.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "util/tz_test_util.h"

namespace {

// The members are appended in the order given, and the expectations below rely on
// srv_class_members printing them in that order.
TqxPtr class_of(const std::vector<std::string>& members) {
  TqxPtr q(Tqx_Build_Obj("obj-qstat"));
  TqxBagTail bag;
  for (const std::string& m : members) {
    TqxObj* member = Tqx_Build_Obj("obj-class");
    Tqx_Set_Char(member, "dname", m.c_str());
    bag.append(Tqx_Bnew(member));
  }
  Tqx_Set_List(q.get(), "members", TqxPtr(bag.take()));
  return q;
}

// The lengths of the lines of a class row: its 37 characters of name, counts
// and switches, then the members.
std::vector<std::size_t> line_lengths(const std::string& members) {
  std::vector<std::size_t> out;
  // Only the first line gets the 37 characters. Later lines already begin with their 35 blanks, so
  // a wrapped line holding just "b" measures 36.
  std::istringstream in(std::string(37, 'x') + members);
  for (std::string line; std::getline(in, line);) out.push_back(line.size());
  return out;
}

TEST(SrvView, ClassMembersWrap) {
  std::vector<std::string> eight;
  // Ten names of eight characters each: from a count of 35 each adds 9 with its comma. After four
  // names the count is 71, and a fifth would reach 71 + 8 = 79, so it wraps, giving four per line.
  for (int i = 1; i <= 10; ++i) eight.push_back("member" + std::string(i < 10 ? "0" : "") + std::to_string(i));
  const std::string indent(35, ' ');
  EXPECT_EQ("member01,member02,member03,member04,\n" + indent + "member05,member06,member07,member08,\n" + indent +
                "member09,member10",
            srv_class_members(class_of(eight).get()));
  // No members give an empty text, and the last member never takes a trailing comma.
  EXPECT_EQ("", srv_class_members(class_of({}).get()));
  EXPECT_EQ("tty1,tty2", srv_class_members(class_of({"tty1", "tty2"}).get()));

  // The count starts at 35 although the members begin in column 38, so a
  // line ends at up to 81 characters with its ",".
  const std::string a(31, 'a');
  // After the 31 a's and their comma the count is 67. 11 c's still fit (67 + 11 = 78) and bring it
  // to 79, so b wraps. With 10 c's the count is 78 and b wraps at 78 + 1 = 79. With 9 it is 77 and
  // b stays on the line.
  EXPECT_EQ((std::vector<std::size_t>{81, 36}),
            line_lengths(srv_class_members(class_of({a, std::string(11, 'c'), "b"}).get())));
  EXPECT_EQ((std::vector<std::size_t>{80, 36}),
            line_lengths(srv_class_members(class_of({a, std::string(10, 'c'), "b"}).get())));
  EXPECT_EQ((std::vector<std::size_t>{80}), line_lengths(srv_class_members(class_of({a, std::string(9, 'c'), "b"}).get())));
}

TEST(SrvView, Info) {
  // Times are written in local time, so the zone is fixed for the expected strings.
  const ScopedTz utc("UTC0");
  TqxPtr info(Tqx_Build_Obj("obj-srvi"));
  Tqx_Set_Char(info.get(), "hostname", "faxhost");
  Tqx_Set_Word(info.get(), "state", 3);
  Tqx_Set_Time(info.get(), "startup", 1767603600);
  Tqx_Set_Time(info.get(), "schedtime", 1767614400);
  Tqx_Set_Char(info.get(), "version", "6.1.0");
  Tqx_Set_Char(info.get(), "build", "447");
  EXPECT_EQ(
      "server hostname     : faxhost\n"
      "server state        : running\n"
      "server startup time : 2026/01/05 09:00:00\n"
      "server current time : 2026/01/05 12:00:00\n"
      "server version      : 6.1.0\n"
      "server buildno      : 447\n"
      "server build info   : <none>\n"
      "server run info     : <none>\n",
      srv_info_text(info.get()));

  // States 0 to 3 have their own names, while 4 and -1 both print "not running".
  const struct {
    int32_t state;
    const char* name;
  } states[] = {{0, "stopped"}, {1, "initializing"}, {2, "stopping"}, {3, "running"}, {4, "not running"}, {-1, "not running"}};
  // A startup time of -1 prints N/A. It is set once, before the loop, and checked in every pass.
  Tqx_Set_Time(info.get(), "startup", -1);
  for (const auto& s : states) {
    Tqx_Set_Word(info.get(), "state", s.state);
    const std::string text = srv_info_text(info.get());
    EXPECT_NE(std::string::npos, text.find(std::string("server state        : ") + s.name + "\n")) << text;
    EXPECT_NE(std::string::npos, text.find("server startup time : N/A\n")) << text;
  }
}

TEST(SrvView, StateHeaderAlone) {
  const ScopedTz utc("UTC0");
  TqxPtr state(Tqx_Build_Obj("obj-state"));
  Tqx_Set_Time(state.get(), "schedtime", 1767614400);
  // An unnamed state value prints "unknown" in the state header, where the info view printed "not
  // running" for 4 and -1.
  Tqx_Set_Word(state.get(), "state", 9);
  // Sections the state does not hold are left out even when asked for; the
  // default destination is always shown when asked for.
  EXPECT_EQ(
      "Server name    : faxhost\n"
      "Server time    : 2026/01/05 12:00:00\n"
      "Server state   : unknown\n"
      "\n"
      "Default queue  : <none>\n",
      srv_state_text(state.get(), SRV_STATE_ALL, "faxhost", 0));
}

}  // namespace
