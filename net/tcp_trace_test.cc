/*
 * Tests the trace dump format and the write-side trace file. The dump tests call tcp_dump directly
 * through a small wrapper. The file tests give each test a fresh temporary directory, switch write
 * tracing on there, push data through a real loopback connection, and then read the file back.
 * Because the trace state is program-wide, TearDown switches tracing off before removing the
 * directory, so no test leaves it on for the next.
 */
#include "net/tcp_trace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "net/loopback_test_util.h"
#include "net/net_writer.h"
#include "net/tcp_util.h"

namespace {

std::string dump(int level, std::string_view data) { return tcp_dump(level, std::span<const char>(data)); }

TEST(TcpDump, OneLineEscapesAndShortens) {
  std::string hundred;
  // The digits 0 to 9 repeat, so the kept slices are easy to check: of 100 bytes, bytes 0..31 and
  // 67..99 (33 bytes) remain.
  for (int i = 0; i < 100; ++i) hundred += static_cast<char>('0' + i % 10);
  // 63 bytes is one below the shortening limit and stays whole; empty data still gives a lone line
  // feed.
  const std::pair<std::string, std::string> cases[] = {
      {"a\tb\r\nc\\d", "a\\tb\\r\\nc\\\\d\n"},
      {std::string(63, 'x'), std::string(63, 'x') + "\n"},
      {hundred, hundred.substr(0, 32) + "..." + hundred.substr(67) + "\n"},
      {"", "\n"},
  };
  for (const auto& [data, expected] : cases) EXPECT_EQ(expected, dump(1, data));
}

TEST(TcpDump, HexDumpShowsOffsetsGroupsAndText) {
  // The input is 20 bytes: a full first line at offset 0, then 4 bytes at offset 0x10. The short
  // line is padded so its text column lines up, and the non-printable bytes 0x0a, 0x01 and 0xff
  // show as dots.
  EXPECT_EQ(
      "000000 3c3f786d 6c207665 7273696f 6e3d2231  <?xml version=\"1\n"
      "000010 220a01ff                             \"...\n",
      dump(2, "<?xml version=\"1\"\n\x01\xff"));
  // Unlike level 1, the hex dump of empty data has no line at all.
  EXPECT_EQ("", dump(3, ""));
}

class TraceFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tqx-net-trace-XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(tmpl));
    dir_ = tmpl;
    // This is the name the trace code gives the write side: "wr" plus the pid, zero-padded to five
    // digits.
    path_ = dir_ + tcp_fmt("/wr%05d.dbg", static_cast<int>(::getpid()));
  }
  void TearDown() override {
    // Tracing is switched off before the directory goes, so the program-wide file handle never
    // points into a removed directory.
    tcp_wr_debug(0);
    std::filesystem::remove_all(dir_);
  }

  // Opens a connection and sends `data` through it.
  void send_through(const std::string& data) {
    LoopbackPeer peer;
    ASSERT_TRUE(peer.listener) << peer.err;
    std::string err;
    auto w = net_wr_open("127.0.0.1", peer.port(), "", {}, err);
    ASSERT_TRUE(w) << err;
    ASSERT_EQ(0, net_wr_putline(*w, data, err));
    ASSERT_EQ(0, net_wr_close(std::move(w), err)) << err;
  }

  std::string dir_;
  std::string path_;
};

TEST_F(TraceFile, IsPrivateAndRecordsEventsAndData) {
  // The returned 1 is the level now in effect and shows that the file was opened.
  ASSERT_EQ(1, tcp_wr_debug(1, dir_));
  send_through("hi\n");
  tcp_wr_debug(0);

  struct stat st;
  ASSERT_EQ(0, ::stat(path_.c_str(), &st));
  // The mask keeps the permission, setuid, setgid and sticky bits, so any extra bit also fails the
  // check.
  EXPECT_EQ(0600u, st.st_mode & 07777);
  std::ifstream in(path_);
  std::stringstream text;
  text << in.rdbuf();
  // At level 1 the sent "hi\n" is escaped in the file as h, i, backslash, n, so the regex needs
  // four backslashes. Only the first timestamp is checked field by field; the others need only 19
  // characters of digits, slashes, colons and blanks.
  const std::regex expected(
      "======= \\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d open IP 127\\.0\\.0\\.1 port \\d+ from port \\d+\n"
      "======= [0-9/: ]{19} send 3 bytes\n"
      "hi\\\\n\n"
      "======= [0-9/: ]{19} close\n");
  EXPECT_TRUE(std::regex_match(text.str(), expected)) << text.str();
}

TEST_F(TraceFile, LinkInItsPlaceSwitchesTracingOffButNotTheConnection) {
  std::string target = dir_ + "/target";
  std::ofstream(target) << "keep";
  // A symlink stands where the trace file would be created. Opening must be refused, which leaves
  // tracing off, and the link's target must keep its content while the connection still works.
  ASSERT_EQ(0, ::symlink(target.c_str(), path_.c_str()));
  EXPECT_EQ(0, tcp_wr_debug(1, dir_));
  EXPECT_EQ(0, tcp_trace_level(TraceSide::write));
  send_through("data");
  std::ifstream in(target);
  std::string content;
  std::getline(in, content);
  EXPECT_EQ("keep", content);
}

}  // namespace
