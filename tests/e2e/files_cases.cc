// The file, folder, image and resource commands against the simulated
// server.
//
// The sample installation holds system attachments (terms.txt, map.txt) in
// the folder welcome, a system overlay (letterhead.tif), alice's attachment
// prices.txt, received faxes of alice (fax00101.tif, one page, and
// fax00102.tif, three pages; fax00090.tif archived), bob and sales, stored
// resource lists and the files of the file-backed ones. Callers are named
// with -U: telqor is the fax administrator, whose files are the system's.
//
// The rows compare output and status (and a request on the wire); the tests
// of files_desk below run commands that write into their current directory,
// a directory of the case's own, and compare the files as well, against the
// simulated server and against a hostile one.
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

// The command line of a caller: tqxadmin -U user <args>.
std::vector<std::string> as(const std::string& user, std::vector<std::string> args) {
  args.insert(args.begin(), {"-U", user});
  return args;
}

const E2eCase kCases[] = {
    // Usage, the same at both levels for file and image; folder adds -t at
    // level 2; resource lists its level-1 types, or all of them.
    {"FileUsage", {{{"file", "-help"}, "@file-usage.txt", "", 0}, {{"file", "-helpall"}, "@file-usage.txt", "", 0}}},
    {"FolderUsage",
     {{{"folder", "-?"}, "@folder-usage.txt", "", 0}, {{"folder", "-??"}, "@folder-usageall.txt", "", 0}}},
    {"ImageUsage", {{{"image", "-help"}, "@image-usage.txt", "", 0}, {{"image", "--helpall"}, "@image-usage.txt", "", 0}}},
    {"ResourceUsage",
     {{{"resource", "-help"}, "@resource-usage.txt", "", 0}, {{"resource", "-helpall"}, "@resource-usageall.txt", "", 0}}},

    // file: actions, operands and archive types.
    {"FileNoAction", {{{"file", "x.txt"}, "", "tqxadmin: no action specified\n" + hint("file"), 1}}},
    {"FileNoName", {{{"file", "-r"}, "", "tqxadmin: no filename specified\n" + hint("file"), 1}}},
    {"FileTooMany", {{{"file", "-x", "a", "b"}, "", "tqxadmin: too many arguments\n" + hint("file"), 1}}},
    {"FileUnknownOption", {{{"file", "-q"}, "", "tqxadmin: invalid option -- q\n" + hint("file"), 1}}},
    // The local file is checked before the archive type.
    {"FileMissingBeforeArchiveType",
     {{{"file", "-a", "-t", "bitmap", "nosuch.tif"}, "", "tqxadmin: filename nosuch.tif does not exist\n" + hint("file"), 1}}},
    {"FileArchiveTypeAfterExistence",
     {{{"file", "-a", "-t", "bitmap", "{TELQOR}/lib/telqor.ini"}, "", "tqxadmin: invalid archive type bitmap\n" + hint("file"), 1}}},
    {"FileDirectoryIsNoFile", {{{"file", "-u", "{TELQOR}/lib"}, "", "tqxadmin: filename {TELQOR}/lib does not exist\n" + hint("file"), 1}}},
    // The administrator's files are the system's; everybody else's are their own.
    {"FileListByCaller",
     {{as("telqor", {"file", "-l"}), "terms.txt\tTerms and conditions\nmap.txt\tHow to find us\n", "", 0},
      {as("alice", {"file", "-l"}), "prices.txt\tPrice list 2026\n", "", 0},
      {as("TELQOR", {"file", "-l", "-t", "Overlay"}), "letterhead.tif\tCompany letterhead\n", "", 0},
      {as("alice", {"file", "-l", "-t", "overlay"}), "", "", 0}}},
    {.name = "FileListOverlayAsAdministrator",
     .steps = {{as("telqor", {"file", "-l", "-t", "overlay"}), "letterhead.tif\tCompany letterhead\n"}},
     .request = {"adm-fillst", "@wire-file-list-admin.xml"}},
    {.name = "FileListOverlayAsUser",
     .steps = {{as("alice", {"file", "-l", "-t", "overlay"}), ""}},
     .request = {"adm-fillst", "@wire-file-list-user.xml"}},
    // A failed list is a failure; an empty one is not.
    {"FileListFails", {{as("nobody", {"file", "-l"}), "", "tqxadmin: User nobody does not exist\n", 1}}},
    {"FileDeleteThenList",
     {{as("telqor", {"file", "-x", "map.txt"}), "", "", 0},
      {as("telqor", {"file", "-l"}), "terms.txt\tTerms and conditions\n", "", 0},
      {as("telqor", {"folder", "-l"}), "welcome\tWelcome pack\n", "", 0},
      {as("telqor", {"file", "-x", "map.txt"}), "", "tqxadmin: File map.txt does not exist\n", 1}}},
    {.name = "FileDeleteOnTheWire",
     .steps = {{as("alice", {"file", "-x", "-U", "alice", "prices.txt"}), ""}},
     .request = {"adm-fildel", "@wire-file-delete.xml"}},

    // folder: files by alias, attachments only.
    {"FolderNoAction", {{{"folder", "-d", "x"}, "", "tqxadmin: no action specified\n" + hint("folder"), 1}}},
    {"FolderNoName", {{{"folder", "-a"}, "", "tqxadmin: no folder name specified\n" + hint("folder"), 1}}},
    {"FolderOnlyAttachments",
     {{{"folder", "-l", "-t", "overlay"}, "", "tqxadmin: invalid archive type overlay\n" + hint("folder"), 1}}},
    {"FolderRetrieveIsNoAction", {{{"folder", "-r", "docs"}, "", "tqxadmin: invalid option -- r\n" + hint("folder"), 1}}},
    {"FolderAddNeedsFiles", {{as("alice", {"folder", "-a", "docs"}), "", "tqxadmin: No files specified\n", 1}}},
    {.name = "FolderAddWithFiles",
     .steps = {{as("telqor", {"folder", "-a", "-d", "Everything", "all", "terms.txt", "map.txt"}), "", "", 0},
      {as("telqor", {"folder", "-l"}), "welcome\tWelcome pack\nall\tEverything\n", "", 0}},
     .request = {"adm-fldput", "@wire-folder-add.xml"}},
    {"FolderAddUnknownFile",
     {{as("alice", {"folder", "-a", "docs", "prices.txt", "nosuch.txt"}), "", "tqxadmin: File nosuch.txt does not exist\n", 1},
      {as("alice", {"folder", "-l"}), "", "", 0}}},
    // Without files an update sends no file list and keeps the files.
    {.name = "FolderUpdateWithoutFiles",
     .steps = {{as("telqor", {"folder", "-u", "-d", "Welcome pack 2", "welcome"}), "", "", 0},
      {as("telqor", {"folder", "-l"}), "welcome\tWelcome pack 2\n", "", 0}},
     .request = {"adm-fldupd", "@wire-folder-update.xml"}},
    {"FolderUpdateAndDelete",
     {{as("alice", {"folder", "-a", "-d", "Prices", "docs", "prices.txt"}), "", "", 0},
      {as("alice", {"folder", "-u", "docs", "prices.txt"}), "", "", 0},
      {as("alice", {"folder", "-l"}), "docs\tPrices\n", "", 0},
      {as("alice", {"folder", "-x", "docs", "ignored"}), "", "", 0},
      {as("alice", {"folder", "-l"}), "", "", 0},
      {as("alice", {"folder", "-x", "docs"}), "", "tqxadmin: Folder docs does not exist\n", 1}}},

    // image: listings, plain and verbose, one page and many.
    {"ImageList", {{as("alice", {"image", "-l"}), "fax00101.tif\nfax00102.tif\n", "", 0}}},
    {"ImageListVerbose", {{as("alice", {"image", "-l", "-v"}), "@image-list-alice.txt", "", 0}}},
    {"ImageListArchived", {{as("alice", {"image", "-lva"}), "@image-list-archived.txt", "", 0}}},
    {"ImageListWinsOverDelete", {{as("alice", {"image", "-l", "-X"}), "fax00101.tif\nfax00102.tif\n", "", 0}}},
    {"ImageListNoTsi", {{as("bob", {"image", "-v", "-l"}), "@image-list-bob.txt", "", 0}}},
    {"ImageListFails", {{as("nobody", {"image", "-l"}), "", "tqxadmin: User nobody does not exist\n", 1}}},
    // Named files are fetched by their headers; a failing one fails the command.
    {"ImageListNamed",
     {{as("alice", {"image", "-l", "-v", "fax00102.tif", "nosuch.tif", "fax00101.tif"}), "@image-list-named.txt",
       "tqxadmin: Image nosuch.tif of alice does not exist\n", 1}}},
    {.name = "ImageHeaderOnTheWire",
     .steps = {{as("alice", {"image", "-l", "-a", "fax00090.tif"}), "fax00090.tif\n"}},
     .request = {"adm-imghdr", "@wire-image-header.xml"}},
    // -X deletes without retrieving, with -x before or after it.
    {"ImageDeleteOnly",
     {{as("alice", {"image", "-X", "-x", "-v", "fax00101.tif"}), "fax00101.tif     deleted\n", "", 0},
      {as("alice", {"image", "-x", "-X", "fax00102.tif"}), "", "", 0},
      {as("alice", {"image", "-l"}), "", "", 0},
      {as("alice", {"image", "-X", "fax00102.tif"}), "", "tqxadmin: Image fax00102.tif of alice does not exist\n", 1}}},
    {"ImageDeleteAll",
     {{as("alice", {"image", "-Xv"}), "fax00101.tif     deleted\nfax00102.tif     deleted\n", "", 0},
      {as("alice", {"image", "-l", "-a"}), "fax00090.tif\n", "", 0}}},

    // resource: operands, types, modifiable and file-backed lists.
    {"ResourceNoAction", {{{"resource", "-t", "queues"}, "", "tqxadmin: no action specified\n" + hint("resource"), 1}}},
    {"ResourceNoName", {{{"resource", "-r", "-t", "retries"}, "", "tqxadmin: no resource name specified\n" + hint("resource"), 1}}},
    {"ResourceNoData", {{{"resource", "-a", "-t", "retries", "slow"}, "", "tqxadmin: no resource data specified\n" + hint("resource"), 1}}},
    {"ResourceNoType", {{{"resource", "-l"}, "", "tqxadmin: no resource type specified\n" + hint("resource"), 1}}},
    {"ResourceInvalidType", {{{"resource", "-l", "-t", "bogus:x"}, "", "tqxadmin: invalid resource type bogus\n" + hint("resource"), 1}}},
    {"ResourceNotModifiable", {{{"resource", "-a", "-t", "queues", "q1", "x"}, "", "tqxadmin: resource queues not modifyable\n", 1}}},
    {"ResourceNotAFile", {{{"resource", "-g", "x", "-t", "queues"}, "", "tqxadmin: resource type queues not a file\n", 1}}},
    {"ResourcePutMissingFile", {{{"resource", "-p", "nosuch.grp", "-t", "groups"}, "", "tqxadmin: file nosuch.grp does not exist\n", 1}}},
    {"ResourceList", {{{"resource", "-l", "-t", "Queues"}, "@resource-queues.txt", "", 0}}},
    {"ResourceListCodeTable", {{{"resource", "-l", "-t", "priorities"}, "l\tlow\nm\tmedium\nh\thigh\nu\turgent\n", "", 0}}},
    {"ResourceListFiles", {{{"resource", "-l", "-t", "tnps"}, "notify.tnp\tNotify the sender by e-mail\n", "", 0}}},
    {.name = "ResourceDefaultSubKey",
     .steps = {{{"resource", "-l", "-t", "gdrs"}, "gdr1\tSales GDR\ngdr2\tSupport GDR\n"}},
     .request = {"adm-reslst", "@wire-resource-gdrs.xml"}},
    {.name = "ResourceGivenSubKey",
     .steps = {{{"resource", "-l", "-t", "ext:myset"}, ""}},
     .request = {"adm-reslst", "@wire-resource-myset.xml"}},
    {"ResourceModifiable",
     {{as("telqor", {"resource", "-a", "-t", "retries", "slow", "1 try"}), "", "", 0},
      {as("telqor", {"resource", "-u", "-t", "retries", "slow", "2 tries"}), "", "", 0},
      {as("telqor", {"resource", "-r", "-t", "retries", "slow"}), "slow\t2 tries\n", "", 0},
      {as("telqor", {"resource", "-l", "-t", "retries"}),
       "default\t3 tries, 5 minutes apart\nurgent\t10 tries, 1 minute apart\nslow\t2 tries\n", "", 0},
      {as("telqor", {"resource", "-x", "-t", "retries", "slow"}), "", "", 0},
      {as("telqor", {"resource", "-r", "-t", "retries", "slow"}), "", "tqxadmin: Resource slow does not exist in lst-retries\n", 1}}},
    {.name = "ResourceDeleteOnTheWire",
     .steps = {{as("telqor", {"resource", "-x", "-t", "retries", "urgent"}), ""}},
     .request = {"adm-resdel", "@wire-resource-delete.xml"}},
    {"ResourceChangesNeedTheAdministrator",
     {{as("alice", {"resource", "-x", "-t", "lcrhosts", "lcr1"}), "", "tqxadmin: Permission denied: alice is no administrator\n", 1}}},
};

INSTANTIATE_TEST_SUITE_P(files, E2e, ::testing::ValuesIn(kCases), e2e_case_name);

std::string golden(const std::string& name) { return read_file(fs::path(TQX_E2E_GOLDEN) / "files" / name); }

// Runs tqxadmin in a directory of the case's own (its desk) and compares
// what it prints and returns.
class Desk {
 public:
  explicit Desk(SimHarness& sim) : sim_(sim) { fs::create_directories(path()); }

  fs::path path() const { return sim_.root() / "desk"; }

  void run(const std::vector<std::string>& args, const std::string& out, const std::string& err, int status) const {
    SCOPED_TRACE("tqxadmin " + joined(args));
    RunSpec spec = sim_.spec(args);
    spec.cwd = path().string();
    const RunResult r = run_program(spec);
    EXPECT_EQ(sim_.expand(out), r.out);
    EXPECT_EQ(sim_.expand(err), r.err);
    EXPECT_EQ(status, r.status);
  }

 private:
  static std::string joined(const std::vector<std::string>& args) {
    std::string out;
    for (const auto& a : args) out += (out.empty() ? "" : " ") + a;
    return out;
  }

  SimHarness& sim_;
};

// Against the simulated server, recording what it is sent.
class files_desk : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim_.ok());
    ASSERT_TRUE(sim_.start({.record = true}));
  }
  void TearDown() override {
    EXPECT_EQ(0, sim_.stop());
    // The exchange's private receive directory is gone: every file received was taken.
    EXPECT_TRUE(fs::is_empty(sim_.root() / "temp"));
  }

  SimHarness sim_;
  Desk desk_{sim_};
};

// Every byte value goes up as it is and comes back the same, with and without -o.
TEST_F(files_desk, FileRoundTrip) {
  std::string bytes;
  for (int c = 0; c < 256; ++c) bytes += static_cast<char>(c);
  write_file(desk_.path() / "data.bin", bytes);
  desk_.run(as("alice", {"file", "-a", "-d", "Binary data", "-n", "notes.bin", "data.bin"}), "", "", 0);
  EXPECT_EQ(sim_.expand(golden("wire-file-put.xml")), sim_.request_with("adm-filput"));
  EXPECT_EQ(bytes, read_file(sim_.installation() / "faxq/alice/attach/notes.bin"));
  desk_.run(as("alice", {"file", "-l"}), "prices.txt\tPrice list 2026\nnotes.bin\tBinary data\n", "", 0);

  desk_.run(as("alice", {"file", "-r", "notes.bin"}), "", "", 0);
  EXPECT_EQ(bytes, read_file(desk_.path() / "notes.bin"));
  desk_.run(as("alice", {"file", "-r", "-o", "copy.bin", "notes.bin"}), "", "", 0);
  EXPECT_EQ(bytes, read_file(desk_.path() / "copy.bin"));

  write_file(desk_.path() / "data.bin", "new content\n");
  desk_.run(as("alice", {"file", "-u", "-d", "New data", "-n", "notes.bin", "data.bin"}), "", "", 0);
  desk_.run(as("alice", {"file", "-r", "-o", "again.bin", "notes.bin"}), "", "", 0);
  EXPECT_EQ("new content\n", read_file(desk_.path() / "again.bin"));
  desk_.run(as("alice", {"file", "-l"}), "prices.txt\tPrice list 2026\nnotes.bin\tNew data\n", "", 0);
  desk_.run(as("alice", {"file", "-a", "data.bin"}), "", "", 0);
  desk_.run(as("alice", {"file", "-a", "data.bin"}), "", "tqxadmin: File data.bin already exists\n", 1);
  desk_.run(as("alice", {"file", "-r", "nosuch.bin"}), "", "tqxadmin: File nosuch.bin does not exist\n", 1);
}

// Images land under their own names in the current directory, also where a
// link of that name pointed elsewhere; -x deletes what was retrieved; a
// failing file fails the command and the others are still retrieved.
TEST_F(files_desk, ImageRetrieve) {
  const fs::path outside = sim_.root() / "outside.txt";
  write_file(outside, "keep me");
  fs::create_symlink(outside, desk_.path() / "fax00101.tif");
  desk_.run(as("alice", {"image", "-v"}), "fax00101.tif     retrieved\nfax00102.tif     retrieved\n", "", 0);
  for (const char* name : {"fax00101.tif", "fax00102.tif"}) {
    EXPECT_FALSE(fs::is_symlink(desk_.path() / name)) << name;
    EXPECT_EQ(read_file(sim_.installation() / "faxq/alice" / name), read_file(desk_.path() / name)) << name;
  }
  EXPECT_EQ("keep me", read_file(outside));

  desk_.run(as("alice", {"image", "-x", "-v", "fax00102.tif"}), "fax00102.tif     retrieved and deleted\n", "", 0);
  EXPECT_FALSE(fs::exists(sim_.installation() / "faxq/alice/fax00102.tif"));
  desk_.run(as("alice", {"image", "-l"}), "fax00101.tif\n", "", 0);

  fs::remove(desk_.path() / "fax00101.tif");
  desk_.run(as("alice", {"image", "-v", "nosuch.tif", "fax00101.tif"}), "fax00101.tif     retrieved\n",
            "tqxadmin: Image nosuch.tif of alice does not exist\n", 1);
  EXPECT_TRUE(fs::exists(desk_.path() / "fax00101.tif"));

  desk_.run(as("alice", {"image", "-a"}), "", "", 0);
  EXPECT_EQ(read_file(sim_.installation() / "faxq/alice/archive/fax00090.tif"),
            read_file(desk_.path() / "fax00090.tif"));
}

// A file-backed list takes a file and gives it back.
TEST_F(files_desk, ResourceFileRoundTrip) {
  write_file(desk_.path() / "team.grp", "Team\nalice\n");
  desk_.run(as("telqor", {"resource", "-p", "team.grp", "-t", "groups"}), "", "", 0);
  EXPECT_EQ(sim_.expand(golden("wire-resource-put.xml")), sim_.request_with("adm-resflp"));
  desk_.run(as("telqor", {"resource", "-l", "-t", "groups"}),
            "night.grp\tNight shift\nsales.grp\tSales team\nteam.grp\tTeam\n", "", 0);
  fs::remove(desk_.path() / "team.grp");
  desk_.run(as("alice", {"resource", "-g", "team.grp", "-t", "groups"}), "", "", 0);
  EXPECT_EQ("Team\nalice\n", read_file(desk_.path() / "team.grp"));
  desk_.run(as("alice", {"resource", "-g", "nosuch.grp", "-t", "groups"}), "",
            "tqxadmin: Resource file nosuch.grp does not exist in lst-groups\n", 1);
  desk_.run(as("telqor", {"resource", "-p", "team.grp", "-t", "tnps"}), "",
            "tqxadmin: File team.grp does not belong to lst-tnps\n", 1);
}

// A server on a loopback port that answers each connection with the next of
// its responses, whatever was asked.
class HostilePeer {
 public:
  explicit HostilePeer(std::vector<std::string> responses) : responses_(std::move(responses)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 4) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
      ADD_FAILURE() << "cannot listen on loopback";
      return;
    }
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~HostilePeer() {
    if (thread_.joinable()) thread_.join();
    ::close(fd_);
  }
  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  void serve() {
    for (const std::string& rsp : responses_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 10000) != 1) return;
      const int conn = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (conn < 0) return;
      std::string got;
      char buf[4096];
      while (got.find("</obj-cmdrsp>") == std::string::npos) {
        pollfd q{conn, POLLIN, 0};
        if (::poll(&q, 1, 10000) != 1) break;
        const ssize_t n = ::recv(conn, buf, sizeof buf, 0);
        if (n <= 0) break;
        got.append(buf, static_cast<std::size_t>(n));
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

// A response whose objptr holds the element given.
std::string response(const std::string& objptr) {
  return "<obj-cmdrsp>\n\t<result>0</result>\n\t<objptr>\n" + objptr + "\t</objptr>\n</obj-cmdrsp>\n";
}

// An obj-file carrying a file embedded under the sender's name, or (empty
// base64) naming a path as plain text.
std::string file_object(const std::string& name, const std::string& base64) {
  const std::string path = base64.empty()
                               ? "\t\t\t<pathname>" + name + "</pathname>\n"
                               : "\t\t\t<pathname filename=\"" + name +
                                     "\" content-transfer-encoding=\"base64\">\n\t\t\t\t" + base64 +
                                     "\n\t\t\t</pathname>\n";
  return "\t\t<obj-file>\n" + path + "\t\t</obj-file>\n";
}

// Against a hostile server: what it says may not reach outside the current
// directory or touch a file it did not send.
class files_hostile : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(sim_.ok()); }

  SimHarness sim_{SimInstallation::kEmpty};
  Desk desk_{sim_};
};

// Names that climb out or are absolute come down to their base names.
TEST_F(files_hostile, SentFilesStayInTheCurrentDirectory) {
  const std::string evil = "ZXZpbAo=";  // "evil\n"
  HostilePeer peer({response(file_object("../../escape.txt", evil)),
                    response(file_object(sim_.root().string() + "/absolute.txt", evil)),
                    response(file_object("../groups/../../climb.grp", evil))});
  desk_.run({"-H", peer.host(), "file", "-r", "notes.txt"}, "", "", 0);
  desk_.run({"-H", peer.host(), "file", "-r", "notes.txt"}, "", "", 0);
  desk_.run({"-H", peer.host(), "resource", "-g", "x.grp", "-t", "groups"}, "", "", 0);
  for (const char* name : {"escape.txt", "absolute.txt", "climb.grp"}) {
    EXPECT_EQ("evil\n", read_file(desk_.path() / name)) << name;
    EXPECT_FALSE(fs::exists(sim_.root() / name)) << name;
    EXPECT_FALSE(fs::exists(sim_.root().parent_path() / name)) << name;
  }
}

// A path the server names without sending the file is never moved or copied.
TEST_F(files_hostile, PlainTextPathsAreNeverTaken) {
  const fs::path victim = sim_.root() / "victim.txt";
  write_file(victim, "precious");
  const std::string named = response(file_object(victim.string(), ""));
  HostilePeer peer({named, named, named, named});
  const std::string refused = "tqxadmin: server named file {ROOT}/victim.txt without sending it\n";
  desk_.run({"-H", peer.host(), "file", "-r", "victim.txt"}, "", refused, 1);
  desk_.run({"-H", peer.host(), "file", "-r", "-o", "copy.txt", "victim.txt"}, "", refused, 1);
  desk_.run({"-H", peer.host(), "resource", "-g", "victim.grp", "-t", "groups"}, "", refused, 1);
  desk_.run({"-H", peer.host(), "image", "-v", "victim.txt"}, "", refused, 1);
  EXPECT_EQ("precious", read_file(victim));
  EXPECT_TRUE(fs::is_empty(desk_.path()));
}

// Image names from the server's list: one that climbs is retrieved under its
// base name; an absolute one is refused before it is asked for.
TEST_F(files_hostile, ImageNamesFromTheServer) {
  const std::string list = "\t\t<obj-list>\n"
                           "\t\t\t<obj-faxinfo>\n\t\t\t\t<filename>../up.tif</filename>\n\t\t\t</obj-faxinfo>\n"
                           "\t\t\t<obj-faxinfo>\n\t\t\t\t<filename>/etc/abs.tif</filename>\n\t\t\t</obj-faxinfo>\n"
                           "\t\t</obj-list>\n";
  HostilePeer peer({response(list), response(file_object("up.tif", "aW1hZ2UK"))});  // "image\n"
  desk_.run({"-H", peer.host(), "image", "-v"}, "../up.tif        retrieved\n", "tqxadmin: unsafe file name /etc/abs.tif\n", 1);
  EXPECT_EQ("image\n", read_file(desk_.path() / "up.tif"));
  EXPECT_FALSE(fs::exists(sim_.root() / "up.tif"));
}

}  // namespace
