/*
 * Tests the request exchange end to end against Peer, a loopback server thread that reads each
 * request document, keeps the envelope and answers with a prepared response text from
 * response_text. The fixture points ZEMTEMP at a fresh temporary directory and fills a context
 * with identity fields, a fixed session id and tracing off. Each test sets the admin port to its
 * peer's and sends through Adm_Cmd_Send. They check the envelope's fields, the message left in
 * errbuf, reference counting and trace file names, where received files land, and that an ftp get
 * sends a name alone.
 */
#include "admclient/adm_send.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "admclient/adm_exchange.h"
#include "admclient/adm_test_util.h"
#include "admclient/adm_trace.h"
#include "common/cm_text.h"
#include "config/ini_test_util.h"
#include "net/unique_fd.h"
#include "object/adm_codes.h"
#include "xml/xml_obj.h"
#include "xml/xml_read.h"
#include "xml/xml_write.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kDevDisable = 6159;  // adm-devdis

// The XML text of a response envelope.
std::string response_text(int32_t result, const char* errmsg, TqxPtr objptr = nullptr) {
  // Built through the same object-to-XML path the client uses, so a path field set in objptr goes
  // out with its file's contents embedded.
  TqxPtr rsp(Tqx_Build_Obj("obj-cmdrsp"));
  Tqx_Set_Word(rsp.get(), "result", result);
  if (errmsg) Tqx_Set_Char(rsp.get(), "errmsg", errmsg);
  if (objptr) Tqx_Set_Obj(rsp.get(), "objptr", std::move(objptr));
  std::string err;
  XdPtr doc(xml_obj_to_xd(rsp.get(), err));
  std::string text;
  // The writer appends each chunk to the string and reports 0, so the whole document ends up in
  // `text`.
  xml_put([&text](std::span<const char> b, std::string&) { return text.append(b.data(), b.size()), 0; },
          doc.get(), true, err);
  return text;
}

// A server on a loopback port that answers each connection with the next of
// its prepared responses and keeps what it was sent.
class Peer {
 public:
  explicit Peer(std::vector<std::string> responses) : responses_(std::move(responses)) {
    // Port 0 in the zeroed address lets the kernel pick a free loopback port, which getsockname
    // then reads back into port_.
    listen_.reset(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(listen_.get(), reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listen_.get(), 8);
    ::getsockname(listen_.get(), reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    // The thread starts last, after the listening socket and port are ready, so run() never sees a
    // half-built peer.
    thread_ = std::thread([this] { run(); });
  }
  ~Peer() { wait(); }

  int port() const { return port_; }
  // Waits until every response is sent (or the peer gave up waiting).
  void wait() {
    if (thread_.joinable()) thread_.join();
  }
  // The envelopes received, null for a document that could not be read.
  const std::vector<TqxPtr>& received() {
    // Joining first means the vector is read only after the serving thread has stopped adding to
    // it.
    wait();
    return received_;
  }
  const std::string& files_dir() const { return files_.path(); }

 private:
  void run() {
    for (const std::string& rsp : responses_) {
      pollfd p{listen_.get(), POLLIN, 0};
      // Gives up after 5 s without a connection, so a test whose client never connects still ends
      // and wait() can join.
      if (::poll(&p, 1, 5000) != 1) return;
      UniqueFd conn(::accept(listen_.get(), nullptr, nullptr));
      int fd = conn.get();
      XmlReadFn source = [fd](std::span<char> buf, std::string&) -> long {
        return ::recv(fd, buf.data(), buf.size(), 0);
      };
      std::string err;
      // The request is read until the client stops sending; files embedded in it are stored under
      // files_, so a received path names the peer's copy.
      XdPtr doc(xml_get(source, files_.path(), "", err));
      // A null entry keeps the count of connections even when the document could not be read.
      received_.emplace_back(doc ? xml_xd_to_obj(doc.get(), err) : nullptr);
      ::send(fd, rsp.data(), rsp.size(), MSG_NOSIGNAL);
    }
  }

  std::vector<std::string> responses_;
  UniqueFd listen_;
  int port_ = 0;
  TempDir files_;
  std::vector<TqxPtr> received_;
  std::thread thread_;
};

class AdmSendTest : public ::testing::Test {
 protected:
  // The session id is fixed at 4711 so the exchange keeps it instead of taking the process id;
  // savecmds 0 keeps tracing off unless a test turns it on.
  AdmSendTest() : ctx_(Tqx_Build_Obj("obj-contxt")) {
    const char* text[][2] = {{"logname", "alice"}, {"clientid", "bob"},   {"passwd", "*"},
                             {"language", "en"},   {"locale", "de_DE"},   {"timezone", "UTC"},
                             {"servhost", "127.0.0.1"}};
    for (auto& [field, value] : text) Tqx_Set_Char(ctx_.get(), field, value);
    Tqx_Set_Word(ctx_.get(), "category", 3);
    Tqx_Set_Long(ctx_.get(), "sessionid", 4711);
    Tqx_Set_Bool(ctx_.get(), "savecmds", 0);
  }

  // Sends to the peer, which must be serving.
  TqxPtr send(Peer& peer, TqxPtr request, std::string& err) {
    // Each peer listens on its own port, so the port is set again before every send.
    Tqx_Set_Word(ctx_.get(), "adminport", peer.port());
    return Adm_Cmd_Send(ctx_.get(), std::move(request), kDevDisable, err);
  }

  std::string trace_path(const char* name) const {
    return tmp_.path() + "/" + ADM_TRACE_DIR + "/" + name;
  }

  TempDir tmp_;
  // Declared after tmp_ so the directory exists before ZEMTEMP names it; temporary, trace and
  // receive directories all fall under it.
  ScopedEnv zemtemp_{"ZEMTEMP", tmp_.path().c_str()};
  TqxPtr ctx_;
};

TEST_F(AdmSendTest, ArgumentlessRequestCarriesTheCallersIdentity) {
  Peer peer({response_text(0, nullptr)});
  // The stale text shows that a successful exchange clears errbuf rather than leaving it alone.
  std::string err = "stale message";
  TqxPtr rsp = send(peer, nullptr, err);
  ASSERT_TRUE(rsp) << err;
  EXPECT_EQ("", err);
  EXPECT_EQ(0, Tqx_Get_Word(rsp.get(), "result"));

  ASSERT_EQ(1u, peer.received().size());
  const TqxObj* env = peer.received()[0].get();
  ASSERT_TRUE(env);
  EXPECT_STREQ("obj-cmdrsp", Tqx_Object_Type(env));
  for (const char* field : {"logname", "clientid", "passwd", "language", "locale", "timezone"}) {
    EXPECT_STREQ(Tqx_Get_Char(ctx_.get(), field), Tqx_Get_Char(env, field)) << field;
  }
  EXPECT_EQ(3, Tqx_Get_Word(env, "category"));
  EXPECT_EQ(kDevDisable, Tqx_Get_Enum(env, "cmdtype"));
  EXPECT_EQ(nullptr, Tqx_Get_Obj(env, "objptr"));
  // The envelope's hostname has no counterpart in the context and goes out empty, which reads back
  // as null here.
  EXPECT_EQ(nullptr, Tqx_Get_Char(env, "hostname"));
}

TEST_F(AdmSendTest, ResultOtherThanZeroReturnsTheResponseWithTheMessage) {
  struct Case {
    int32_t result;
    const char* errmsg;
    const char* expect;
  };
  const Case cases[] = {
      {3, nullptr, "Unknown error"},
      {5, "Device tty1 is busy", "Device tty1 is busy"},
      {-2, "", "Unknown error"},
      {0, "ignored", ""},
  };
  for (const Case& c : cases) {
    Peer peer({response_text(c.result, c.errmsg)});
    std::string err = "stale message";
    TqxPtr rsp = send(peer, nullptr, err);
    ASSERT_TRUE(rsp) << c.result;
    EXPECT_EQ(c.result, Tqx_Get_Word(rsp.get(), "result"));
    EXPECT_EQ(c.expect, err) << c.result;
  }
}

TEST_F(AdmSendTest, ReferencesNumberTheTraceFiles) {
  Tqx_Set_Bool(ctx_.get(), "savecmds", 1);
  // An unset or negative counter counts as 0, so the two sends number 1 and 2.
  Tqx_Set_Word(ctx_.get(), "reference", -1);
  Peer peer({response_text(0, nullptr), response_text(0, nullptr)});
  std::string err;
  EXPECT_TRUE(send(peer, nullptr, err)) << err;
  EXPECT_TRUE(send(peer, nullptr, err)) << err;
  EXPECT_EQ(2, Tqx_Get_Word(ctx_.get(), "reference"));
  EXPECT_EQ(4711, Tqx_Get_Long(ctx_.get(), "sessionid"));
  // The expected names pair session id 4711 with references 1 and 2, one .cmd and one .rsp file
  // per exchange.
  for (const char* name : {"adm-04711-01.cmd", "adm-04711-01.rsp", "adm-04711-02.cmd", "adm-04711-02.rsp"}) {
    struct stat st {};
    ASSERT_EQ(0, ::lstat(trace_path(name).c_str(), &st)) << name;
    EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
    EXPECT_EQ(0600u, st.st_mode & 0777) << name;
  }
  struct stat st {};
  ASSERT_EQ(0, ::stat((tmp_.path() + "/" + ADM_TRACE_DIR).c_str(), &st));
  EXPECT_EQ(0700u, st.st_mode & 0777);

  // Reference 99 gives 100 on the next send; sessionid -1 makes the exchange fix it to this
  // process's id.
  Tqx_Set_Word(ctx_.get(), "reference", 99);
  Tqx_Set_Long(ctx_.get(), "sessionid", -1);
  Peer peer2({response_text(0, nullptr)});
  EXPECT_TRUE(send(peer2, nullptr, err)) << err;
  const std::string name = adm_trace_name(static_cast<int32_t>(getpid()), 100);
  EXPECT_EQ(static_cast<int32_t>(getpid()), Tqx_Get_Long(ctx_.get(), "sessionid"));
  EXPECT_TRUE(fs::exists(trace_path((name + ".cmd").c_str())));
  EXPECT_TRUE(fs::exists(trace_path((name + ".rsp").c_str())));
}

TEST_F(AdmSendTest, UnusableTraceDirectoryLetsTheRequestThrough) {
  TempDir elsewhere;
  struct Case {
    const char* what;
    std::function<void(const std::string& tmp)> setup;
  };
  const Case cases[] = {
      {"temporary directory is a file", [](const std::string& tmp) {
         write_file(tmp + "/plain", "x");
         setenv("ZEMTEMP", (tmp + "/plain").c_str(), 1);
         Kut_env_reset_for_tests();
       }},
      {"trace directory is a link", [&elsewhere](const std::string& tmp) {
         fs::create_directory_symlink(elsewhere.path(), tmp + "/" + ADM_TRACE_DIR);
       }},
      {"trace directory of another owner", [](const std::string& tmp) {
         std::string dir = tmp + "/" + ADM_TRACE_DIR;
         fs::create_directory(dir);
         // Where chown is refused the directory is removed again, so the case runs with no trace
         // directory.
         if (::chown(dir.c_str(), ::geteuid() + 1, static_cast<gid_t>(-1)) != 0) fs::remove(dir);
       }},
  };
  for (const Case& c : cases) {
    TempDir tmp;
    ScopedEnv env("ZEMTEMP", tmp.path().c_str());
    c.setup(tmp.path());
    Tqx_Set_Bool(ctx_.get(), "savecmds", 1);
    Peer peer({response_text(0, nullptr)});
    std::string err;
    EXPECT_TRUE(send(peer, nullptr, err)) << c.what << ": " << err;
    // Nothing may be written through the link into the directory it points to.
    EXPECT_TRUE(fs::is_empty(elsewhere.path())) << c.what;
    std::string dir = tmp.path() + "/" + ADM_TRACE_DIR;
    // symlink_status keeps the link case from counting as a directory here; that case is checked
    // through `elsewhere` alone.
    if (fs::is_directory(fs::symlink_status(dir))) {
      EXPECT_TRUE(fs::is_empty(dir)) << c.what;
    }
  }
}

TEST_F(AdmSendTest, TraceLevelDecidesWhetherFilesAreEmbedded) {
  const std::string attached = tmp_.path() + "/cover.txt";
  write_file(attached, "hello trace");
  // The encoded form of the attached file's contents as it appears when embedded.
  const std::string base64 = "aGVsbG8gdHJhY2U=";
  for (int level : {1, 2}) {
    Tqx_Set_Bool(ctx_.get(), "savecmds", level);
    Tqx_Set_Word(ctx_.get(), "reference", 0);
    TqxPtr req(Tqx_Build_Obj("obj-reqadm"));
    Tqx_Set_Char(req.get(), "argpath", attached.c_str());
    Peer peer({response_text(0, nullptr)});
    std::string err;
    ASSERT_TRUE(send(peer, std::move(req), err)) << err;

    const std::string trace = read_file(trace_path("adm-04711-01.cmd"));
    // Level 1 traces only the path; level 2 also embeds the contents.
    EXPECT_EQ(level >= 2, trace.find(base64) != std::string::npos) << level << "\n" << trace;
    EXPECT_NE(std::string::npos, trace.find(attached)) << level << "\n" << trace;
    // The wire always carries the contents.
    const TqxObj* got = Tqx_Get_Obj(peer.received().at(0).get(), "objptr");
    // The peer stored the embedded file, so argpath now names its copy and reading it yields the
    // original contents.
    EXPECT_EQ("hello trace", read_file(CmText(Tqx_Get_Char(got, "argpath")).data())) << level;
  }
}

TEST_F(AdmSendTest, ReceivedFilesLandInAPrivateDirectory) {
  const std::string sent = tmp_.path() + "/fax.tif";
  write_file(sent, "image bytes");
  TqxPtr inner(Tqx_Build_Obj("obj-reqadm"));
  Tqx_Set_Char(inner.get(), "argpath", sent.c_str());
  // The response embeds fax.tif, so the client must store it as a received file.
  Peer peer({response_text(0, nullptr, std::move(inner))});
  std::string err;
  TqxPtr rsp = send(peer, nullptr, err);
  ASSERT_TRUE(rsp) << err;

  const char* path = Tqx_Get_Char(Tqx_Get_Obj(rsp.get(), "objptr"), "argpath");
  ASSERT_TRUE(path);
  EXPECT_EQ("image bytes", read_file(path));
  const fs::path dir = fs::path(path).parent_path();
  EXPECT_EQ(dir.string(), adm_recv_dir());
  EXPECT_EQ(fs::path(tmp_.path()), dir.parent_path());
  // The receive directory is named zem-rcv. plus a suffix from mkdtemp, directly under ZEMTEMP.
  EXPECT_EQ(0u, dir.filename().string().rfind("zem-rcv.", 0));
  struct stat st {};
  ASSERT_EQ(0, ::lstat(dir.c_str(), &st));
  EXPECT_EQ(0700u, st.st_mode & 0777);
  EXPECT_EQ(std::vector<std::string>{path}, adm_received_files());
  EXPECT_TRUE(adm_is_received_file(path));
}

TEST_F(AdmSendTest, ResponseWithoutFilesMakesNoReceiveDirectory) {
  Peer peer({response_text(0, nullptr)});
  std::string err;
  ASSERT_TRUE(send(peer, nullptr, err)) << err;
  for (const auto& entry : fs::directory_iterator(tmp_.path())) {
    // A response without files must not create the receive directory, which is made only when a
    // file arrives.
    EXPECT_NE(0u, entry.path().filename().string().rfind("zem-rcv.", 0)) << entry.path();
  }
  EXPECT_TRUE(adm_received_files().empty());
}

TEST_F(AdmSendTest, PlainTextPathIsNoReceivedFile) {
  // A server that names a local path as text sends no file: the path is not
  // among the received files, and the files of an earlier response are gone.
  const std::string local = tmp_.path() + "/local.txt";
  write_file(local, "mine");
  // Written by hand so that pathname is plain text, not an embedded file.
  const std::string text = "<obj-cmdrsp>\n\t<result>0</result>\n\t<objptr>\n\t\t<obj-file>\n"
                           "\t\t\t<pathname>" + local + "</pathname>\n\t\t</obj-file>\n\t</objptr>\n</obj-cmdrsp>\n";
  TqxPtr inner(Tqx_Build_Obj("obj-reqadm"));
  const std::string sent = tmp_.path() + "/fax.tif";
  write_file(sent, "image bytes");
  Tqx_Set_Char(inner.get(), "argpath", sent.c_str());
  Peer peer({response_text(0, nullptr, std::move(inner)), text});
  std::string err;
  ASSERT_TRUE(send(peer, nullptr, err)) << err;
  ASSERT_EQ(1u, adm_received_files().size());
  // Deletes the first response's file, so nothing of it is left when the second send clears the
  // list.
  std::remove(adm_received_files()[0].c_str());
  TqxPtr rsp = send(peer, nullptr, err);
  ASSERT_TRUE(rsp) << err;
  EXPECT_STREQ(local.c_str(), Tqx_Get_Char(Tqx_Get_Obj(rsp.get(), "objptr"), "pathname"));
  // Sending the next request empties the list, and a path the server only named is never added.
  EXPECT_TRUE(adm_received_files().empty());
  EXPECT_FALSE(adm_is_received_file(local));
  EXPECT_EQ("mine", read_file(local));
}

TEST_F(AdmSendTest, FtpGetNamesTheServersFileWithoutSendingALocalOne) {
  // A local file of the same name exists: a get still sends the name alone,
  // while every other path argument carries its file.
  const std::string local = tmp_.path() + "/report.txt";
  write_file(local, "private");
  auto request = [&local] {
    TqxPtr req(Tqx_Build_Obj("obj-reqadm"));
    Tqx_Set_Char(req.get(), "argpath", local.c_str());
    return req;
  };
  Peer peer({response_text(0, nullptr), response_text(0, nullptr)});
  Tqx_Set_Word(ctx_.get(), "adminport", peer.port());
  std::string err;
  // For ADM_FTPGET the argpath goes out as text, so the local file is neither read nor sent.
  ASSERT_TRUE(Adm_Cmd_Send(ctx_.get(), request(), ADM_FTPGET, err)) << err;
  // ADM_FTPPUT keeps the path as a file field, so the peer stores the contents under its own
  // directory.
  ASSERT_TRUE(Adm_Cmd_Send(ctx_.get(), request(), ADM_FTPPUT, err)) << err;
  ASSERT_EQ(2u, peer.received().size());
  const TqxObj* get = Tqx_Get_Obj(peer.received()[0].get(), "objptr");
  const TqxObj* put = Tqx_Get_Obj(peer.received()[1].get(), "objptr");
  EXPECT_STREQ(local.c_str(), Tqx_Get_Char(get, "argpath"));
  const std::string stored(CmText(Tqx_Get_Char(put, "argpath")));
  EXPECT_EQ(peer.files_dir() + "/report.txt", stored);
  EXPECT_EQ("private", read_file(stored));
  // Only one file reached the peer, the one from the put.
  EXPECT_EQ(1, std::distance(fs::directory_iterator(peer.files_dir()), fs::directory_iterator()));
}

TEST_F(AdmSendTest, RefusedConnectionFailsWithTheTransportsMessage) {
  UniqueFd held(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ::bind(held.get(), reinterpret_cast<sockaddr*>(&a), sizeof a);  // bound, not listening
  ::getsockname(held.get(), reinterpret_cast<sockaddr*>(&a), &len);
  Tqx_Set_Word(ctx_.get(), "adminport", ntohs(a.sin_port));
  std::string err;
  EXPECT_FALSE(Adm_Cmd_Send(ctx_.get(), TqxPtr(Tqx_Build_Obj("obj-reqadm")), kDevDisable, err));
  EXPECT_NE("", err);
  // The reference is taken before the connection is tried, so an unset counter still becomes 1 on
  // a failed exchange.
  EXPECT_EQ(1, Tqx_Get_Word(ctx_.get(), "reference"));
}

}  // namespace
