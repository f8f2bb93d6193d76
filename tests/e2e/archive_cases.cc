// The archive and ftp commands against the simulated server, and against a
// hostile one.
//
// The sample installation archives received faxes 1, 2 and 3 and sent ones
// 101, 103 and the group 7; its FTP area holds pub/welcome.txt. The rows
// compare output and status (and a request on the wire); the tests below
// run commands in a directory of their own (their desk) and compare the
// files they leave as well.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "e2e_case.h"
#include "run_program.h"
#include "sim_harness.h"

namespace {

namespace fs = std::filesystem;

std::string hint(const std::string& cmd) { return "Type \"tqxadmin " + cmd + " -help\" for help\n"; }

const E2eCase kCases[] = {
    // archive: usage, actions and archives.
    {"ArchiveUsage",
     {{{"archive", "-help"}, "@archive-usage.txt", "", 0}, {{"archive", "-helpall"}, "@archive-usage.txt", "", 0}}},
    {"ArchiveUnknownOption", {{{"archive", "-x"}, "", "tqxadmin: invalid option -- x\n" + hint("archive"), 1}}},
    {"ArchiveNoAction", {{{"archive", "-r", "1"}, "", "tqxadmin: No cmd specified\n" + hint("archive"), 1}}},
    {"ArchiveNoArchive", {{{"archive", "-l"}, "", "tqxadmin: No archive type specified\n" + hint("archive"), 1}}},
    // The last action and the last archive given count.
    {"ArchiveList",
     {{{"archive", "-l", "-r"}, "1\n2\n3\n", "", 0},
      {{"archive", "-r", "-s", "-l"}, "g-7\n101\n103\n", "", 0},
      {{"archive", "-g", "-l", "-s"}, "g-7\n101\n103\n", "", 0}}},
    {"ArchiveDelete",
     {{{"archive", "-d", "-r"}, "", "", 0},
      {{"archive", "-r", "-d", "2", "9", "3"}, "", "tqxadmin: Request 9 is not in the rcvd archive\n", 1},
      {{"archive", "-l", "-r"}, "1\n", "", 0},
      {{"archive", "-s", "-d", "g-7", "7", "101"}, "", "tqxadmin: Request 7 is not in the sent archive\n", 1},
      {{"archive", "-s", "-l"}, "103\n", "", 0},
      {{"archive", "-d", "-r", "1"}, "", "", 0},
      {{"archive", "-l", "-r"}, "", "", 0}}},
    // A received fax is never a group; a group goes by its gseqno.
    {.name = "ArchiveDeleteReceivedOnTheWire",
     .steps = {{{"archive", "-r", "-d", "2"}, ""}},
     .request = {"adm-arcdel", "@wire-archive-delete.xml"}},
    {.name = "ArchiveGetGroupOnTheWire",
     .steps = {{{"archive", "-s", "-l", "-g", "g-99"}, "", "tqxadmin: Request g-99 is not in the sent archive\n", 1}},
     .request = {"adm-arcret", "@wire-archive-get.xml"}},
    {"ArchiveGetNothing", {{{"archive", "-g", "-s"}, "", "", 0}}},
    // The file name comes from the argument and stays in the current directory.
    {"ArchiveGetUnsafeName", {{{"archive", "-g", "-s", "../101"}, "", "tqxadmin: unsafe file name ../101.tif\n", 1}}},

    // ftp: usage, operands and actions.
    {"FtpUsage", {{{"ftp", "-help"}, "usage: tqxadmin ftp path\n", "", 0}, {{"ftp", "-helpall"}, "@ftp-usageall.txt", "", 0}}},
    {"FtpUnknownOption", {{{"ftp", "-x", "a"}, "", "tqxadmin: invalid option -- x\n" + hint("ftp"), 1}}},
    {"FtpNoFile", {{{"ftp", "-g"}, "", "tqxadmin: no file specified\n", 1}}},
    {"FtpNoAction", {{{"ftp", "-a", "b", "a"}, "", "tqxadmin: no cmd given\n", 1}}},
    {"FtpGetFailures",
     {{{"ftp", "-g", "nosuch.txt"}, "", "tqxadmin: File nosuch.txt does not exist\n", 1},
      {{"ftp", "-g", "-a", "x", "../lib/zemsrv.ini"}, "", "tqxadmin: Invalid path ../lib/zemsrv.ini\n", 1},
      {{"ftp", "-g", "pub/"}, "", "tqxadmin: unsafe file name pub/\n", 1}}},
    {"FtpPutMissingFile",
     {{{"ftp", "-p", "{ROOT}/nosuch.txt"}, "", "tqxadmin: cannot open file {ROOT}/nosuch.txt: No such file or directory\n", 1}}},
};

INSTANTIATE_TEST_SUITE_P(archive, E2e, ::testing::ValuesIn(kCases), e2e_case_name);

std::string golden(const std::string& name) { return read_file(fs::path(TQX_E2E_GOLDEN) / "archive" / name); }

// Runs tqxadmin in a directory of the test's own and compares what it
// prints and returns; port 0 is the harness's server.
class Desk {
 public:
  explicit Desk(SimHarness& sim) : sim_(sim) { fs::create_directories(path()); }

  fs::path path() const { return sim_.root() / "desk"; }

  // The run of args, against the server at port when it is not 0.
  RunResult result(std::vector<std::string> args, int port = 0) const {
    if (port != 0) args.insert(args.begin(), {"-H", "127.0.0.1:" + std::to_string(port)});
    RunSpec spec = sim_.spec(args);
    spec.cwd = path().string();
    return run_program(spec);
  }

  void run(const std::vector<std::string>& args, const std::string& out, const std::string& err, int status,
           int port = 0) const {
    std::string line;
    for (const auto& a : args) line += " " + a;
    SCOPED_TRACE("tqxadmin" + line);
    const RunResult r = result(args, port);
    EXPECT_EQ(sim_.expand(out), r.out);
    EXPECT_EQ(sim_.expand(err), r.err);
    EXPECT_EQ(status, r.status);
  }

  // Every file the client received was taken: its receive directory is gone.
  void expect_nothing_left() const { EXPECT_TRUE(fs::is_empty(sim_.root() / "temp")); }

 private:
  SimHarness& sim_;
};

class archive_desk : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim_.ok());
    ASSERT_TRUE(sim_.start({.record = true}));
  }
  void TearDown() override {
    EXPECT_EQ(0, sim_.stop());
    desk_.expect_nothing_left();
  }

  fs::path archived(const char* archive, const char* file) const {
    return sim_.installation() / "spool/archive" / archive / file;
  }

  SimHarness sim_;
  Desk desk_{sim_};
};

// Archived faxes arrive byte for byte under the id as typed; a failing id is
// reported and the others still arrive.
TEST_F(archive_desk, ArchivedFaxesArriveInTheCurrentDirectory) {
  desk_.run({"archive", "-s", "-g", "g-7", "15", "101"}, "", "tqxadmin: Request 15 is not in the sent archive\n", 1);
  EXPECT_EQ(read_file(archived("sent", "g-7.tif")), read_file(desk_.path() / "g-7.tif"));
  EXPECT_EQ(read_file(archived("sent", "101.tif")), read_file(desk_.path() / "101.tif"));
  EXPECT_FALSE(fs::exists(desk_.path() / "15.tif"));
  EXPECT_NE(std::string::npos, read_file(desk_.path() / "g-7.tif").find("Group fax 7"));

  // An existing file, or a link, of that name is replaced; what a link
  // pointed to stays as it was.
  const fs::path outside = sim_.root() / "outside.txt";
  write_file(outside, "keep me");
  fs::create_symlink(outside, desk_.path() / "3.tif");
  desk_.run({"archive", "-r", "-g", "3"}, "", "", 0);
  EXPECT_FALSE(fs::is_symlink(desk_.path() / "3.tif"));
  EXPECT_EQ(read_file(archived("rcvd", "3.tif")), read_file(desk_.path() / "3.tif"));
  EXPECT_EQ("keep me", read_file(outside));

}

// A file that cannot be put in place fails the command, which names the
// received copy; the copy goes with the private receive directory, since
// nothing a command did not put in place is left behind.
TEST_F(archive_desk, FaxThatCannotBePutInPlace) {
  fs::create_directory(desk_.path() / "1.tif");
  const RunResult r = desk_.result({"archive", "-r", "-g", "1"});
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("", r.out);
  const std::string head = "tqxadmin: error copying file ";
  const std::string tail = " to 1.tif: Is a directory\n";
  ASSERT_TRUE(r.err.starts_with(head) && r.err.ends_with(tail)) << r.err;
  const fs::path kept = r.err.substr(head.size(), r.err.size() - head.size() - tail.size());
  EXPECT_EQ(sim_.root() / "temp", kept.parent_path().parent_path());
  EXPECT_FALSE(fs::exists(kept.parent_path()));
}

// A file goes up and comes back the same, under its own name or another.
TEST_F(archive_desk, FtpPutThenGet) {
  std::string bytes;
  for (int c = 0; c < 256; ++c) bytes += static_cast<char>(c);
  write_file(desk_.path() / "data.bin", bytes);
  desk_.run({"ftp", "-p", "data.bin"}, "", "", 0);
  EXPECT_EQ(bytes, read_file(sim_.installation() / "spool/ftp/data.bin"));

  desk_.run({"ftp", "-g", "-a", "copy.bin", "/data.bin"}, "", "", 0);
  EXPECT_EQ(bytes, read_file(desk_.path() / "copy.bin"));
  desk_.run({"ftp", "-g", "/pub/welcome.txt"}, "", "", 0);
  EXPECT_EQ(read_file(sim_.installation() / "spool/ftp/pub/welcome.txt"), read_file(desk_.path() / "welcome.txt"));
}

// The path of a get is a name on the server: a local file of that name is
// neither read nor sent.
TEST_F(archive_desk, FtpGetNeverSendsALocalFile) {
  write_file(desk_.path() / "secret.txt", "my secret\n");
  desk_.run({"ftp", "-g", "secret.txt"}, "", "tqxadmin: File secret.txt does not exist\n", 1);
  EXPECT_EQ(sim_.expand(golden("wire-ftp-get.xml")), sim_.request_with("adm-ftpget"));
  EXPECT_EQ("my secret\n", read_file(desk_.path() / "secret.txt"));
  EXPECT_FALSE(fs::exists(sim_.installation() / "spool/ftp/secret.txt"));
}

// A server that answers each connection with the next of its responses,
// whatever it was asked.
class HostilePeer {
 public:
  explicit HostilePeer(std::vector<std::string> responses) : responses_(std::move(responses)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 8);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~HostilePeer() {
    thread_.join();
    ::close(fd_);
  }
  int port() const { return port_; }

 private:
  void serve() {
    for (const std::string& rsp : responses_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 10000) != 1) return;
      const int conn = ::accept(fd_, nullptr, nullptr);
      std::string request;
      char buf[4096];
      while (request.find("</obj-cmdrsp>") == std::string::npos) {
        const ssize_t n = ::recv(conn, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, static_cast<std::size_t>(n));
      }
      ::send(conn, rsp.data(), rsp.size(), MSG_NOSIGNAL);
      ::close(conn);
    }
  }

  std::vector<std::string> responses_;
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
};

// A response whose object is `inner` (the text of its elements).
std::string response(const std::string& inner) {
  return "<obj-cmdrsp>\n\t<result>0</result>\n\t<objptr>\n" + inner + "\t</objptr>\n</obj-cmdrsp>\n";
}

// An obj-file carrying a file the server sends under `name`.
std::string sent_file(const std::string& name, const std::string& base64) {
  return "\t\t<obj-file>\n\t\t\t<pathname filename=\"" + name + "\" content-transfer-encoding=\"base64\">\n\t\t\t\t" +
         base64 + "\n\t\t\t</pathname>\n\t\t</obj-file>\n";
}

// An obj-file that only names a path.
std::string named_file(const std::string& path) {
  return "\t\t<obj-file>\n\t\t\t<pathname>" + path + "</pathname>\n\t\t</obj-file>\n";
}

class archive_hostile : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(sim_.ok()); }
  void TearDown() override { desk_.expect_nothing_left(); }

  SimHarness sim_;
  Desk desk_{sim_};
};

// The server's names for the files it sends decide nothing: they land under
// the names the user gave, in the current directory.
TEST_F(archive_hostile, SentFilesLandUnderTheUsersNames) {
  HostilePeer peer({response(sent_file("../../escape.tif", "ZXZpbAo=")),        // "evil\n"
                    response(sent_file("/etc/cron.d/job", "ZXZpbAo=")),
                    response(sent_file("..", "ZXZpbAo="))});
  desk_.run({"archive", "-r", "-g", "15"}, "", "", 0, peer.port());
  EXPECT_EQ("evil\n", read_file(desk_.path() / "15.tif"));
  desk_.run({"ftp", "-g", "-a", "got.txt", "x"}, "", "", 0, peer.port());
  EXPECT_EQ("evil\n", read_file(desk_.path() / "got.txt"));
  desk_.run({"ftp", "-g", "y"}, "", "tqxadmin: line 5: col 62: invalid file name in element pathname\n", 1, peer.port());
  for (const fs::path& p : {sim_.root() / "escape.tif", sim_.root().parent_path() / "escape.tif", desk_.path() / "job",
                            desk_.path() / "y"}) {
    EXPECT_FALSE(fs::exists(p)) << p;
  }
}

// A path the server names as text is somebody's file: it is never moved.
TEST_F(archive_hostile, PlainTextPathsAreNeverTaken) {
  const fs::path mine = sim_.root() / "mine.txt";
  write_file(mine, "keep me");
  HostilePeer peer({response(named_file(mine.string())), response(named_file(mine.string())),
                    response(named_file("")), response("\t\t<obj-localtag>\n\t\t\t<tagname>drop</tagname>\n\t\t</obj-localtag>\n"),
                    response("\t\t<obj-localtag>\n\t\t\t<tagname>drop</tagname>\n\t\t</obj-localtag>\n")});
  desk_.run({"archive", "-s", "-g", "101"}, "", "tqxadmin: server named file {ROOT}/mine.txt without sending it\n", 1,
            peer.port());
  desk_.run({"ftp", "-g", "mine.txt"}, "", "tqxadmin: server named file {ROOT}/mine.txt without sending it\n", 1,
            peer.port());
  desk_.run({"archive", "-s", "-g", "103"}, "", "tqxadmin: no file received from the server\n", 1, peer.port());
  EXPECT_EQ("keep me", read_file(mine));
  EXPECT_FALSE(fs::exists(desk_.path() / "101.tif"));
  EXPECT_FALSE(fs::exists(desk_.path() / "mine.txt"));
  // An LCR action this client does not know fails, also when silent.
  desk_.run({"lcr", "test", "555"}, "", "tqxadmin: unknown action drop\n", 1, peer.port());
  desk_.run({"lcr", "test", "-s", "555"}, "", "tqxadmin: unknown action drop\n", 1, peer.port());
}

}  // namespace
