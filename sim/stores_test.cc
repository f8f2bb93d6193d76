/*
 * Tests how the simulated server resolves the acting user, checks plain file names, takes uploaded
 * files into the attachment, image and form stores, lays out the sample files and makes paths
 * relative to the installation. SimHomeTest supplies the installation directory home_ and the
 * loaded state st_. Each test sets st_.caller before it dispatches, because the caller decides
 * which user a request acts for and which stores it may change. To upload, a test writes the file
 * with uploaded and passes the returned path to put, which sends it as an ADM_FILPUT request.
 */
#include "sim/stores.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/cm_path.h"
#include "object/adm_codes.h"
#include "object/enum_values.h"
#include "sim/init.h"
#include "sim/sim_test_home.h"
#include "util/kut_path.h"

namespace {

namespace fs = std::filesystem;

// A sample installation, loaded as the server loads it.
class StoresTest : public SimHomeTest {
 protected:
  // A file as the server receives one with a request.
  std::string uploaded(const std::string& name, const std::string& text) {
    // Uploads go into one fixed subdirectory of the installation's temporary directory;
    // UploadsComeFromTheRequestOnly shows that other temporary paths, and paths climbing out of
    // this one with "..", are refused.
    const fs::path dir = fs::path(cm_path_temp_dir(home_)) / "tqxsim-test01";
    fs::create_directories(dir);
    // Binary mode keeps the text byte for byte, and the temporary stream closes at the end of the
    // statement, so the file is complete before its path is returned.
    std::ofstream(dir / name, std::ios::binary) << text;
    return (dir / name).string();
  }

  // The request carries the file as an obj-file in argvobj and the target folder type in argenum;
  // a null user leaves clientid unset, so the server acts for the caller.
  SimReply put(const std::string& path, const char* user, int32_t area) {
    TqxPtr req(Tqx_Build_Obj("obj-reqadm"));
    if (user) Tqx_Set_Char(req.get(), "clientid", user);
    Tqx_Set_Enum(req.get(), "argenum", area);
    TqxPtr file(Tqx_Build_Obj("obj-file"));
    Tqx_Set_Char(file.get(), "pathname", path.c_str());
    Tqx_Set_Obj(req.get(), "argvobj", std::move(file));
    return sim_dispatch(st_, ADM_FILPUT, req.get());
  }
};

// The rows show that lookups ignore case and return the stored lower-case name ("ALICE" with
// "alice", "telqor" with "Bob"), that an empty given name falls back to the caller, and that a
// refusal returns "" with a message.
TEST_F(StoresTest, CallersActForThemselvesAdministratorsForAnybody) {
  const struct {
    const char* caller;
    const char* given;
    const char* user;  // "" when refused
    const char* msg;
  } cases[] = {
      {"alice", "", "alice", ""},
      {"ALICE", "alice", "alice", ""},
      {"alice", "bob", "", "Permission denied: alice cannot act for bob"},
      {"carol", "bob", "bob", ""},   // usr-admin
      {"telqor", "Bob", "bob", ""},  // the fax administrator
      {"alice", "nobody", "", "User nobody does not exist"},
      {"", "", "", "No user specified"},
  };
  for (const auto& c : cases) {
    st_.caller = c.caller;
    // A fresh reply for each row keeps one row's message from leaking into the next row's check.
    SimReply reply;
    EXPECT_EQ(c.user, sim_acting_user(st_, c.given, reply)) << c.caller << " " << c.given;
    EXPECT_EQ(c.msg, reply.errmsg) << c.caller << " " << c.given;
  }
}

TEST_F(StoresTest, PlainNames) {
  for (const char* ok : {"a.txt", "fax00101.tif", "x"}) EXPECT_TRUE(sim_plain_name(ok)) << ok;
  // The last bad name is exactly 32 characters long, so a plain name must be shorter; separators,
  // a leading dot and control characters are refused too.
  for (const char* bad : {"", ".", "..", ".hidden", "a/b", "a\\b", "tab\tname", "a-name-of-exactly-32-characters!"}) {
    EXPECT_FALSE(sim_plain_name(bad)) << bad;
  }
}

// Only a file that came with the request is taken: a path the client names
// is never read.
TEST_F(StoresTest, UploadsComeFromTheRequestOnly) {
  st_.caller = "alice";
  const std::string secret = Kut_joinpath(home_, "lib/zemsrv.ini");
  // The paths are the installation's INI file itself, a path that climbs out of an upload
  // directory, and a temporary file outside the upload directory; each gets the same refusal, and
  // nothing is copied into alice's store.
  for (const std::string& path : {secret, cm_path_temp_dir(home_) + "/tqxsim-x/../../../lib/zemsrv.ini",
                                  cm_path_temp_dir(home_) + "/other/file.txt"}) {
    const SimReply reply = put(path, nullptr, kFldUsratt);
    EXPECT_EQ(SIM_FAILED, reply.result) << path;
    EXPECT_EQ("File " + path + " was not sent with the request", reply.errmsg);
  }
  EXPECT_FALSE(fs::exists(fs::path(home_) / "faxq/alice/attach/zemsrv.ini"));

  // For kFldUsratt the file lands under its own name in faxq/<user>/attach.
  const SimReply ok = put(uploaded("report.txt", "report\n"), nullptr, kFldUsratt);
  EXPECT_EQ(SIM_OK, ok.result) << ok.errmsg;
  EXPECT_EQ("report\n", slurp(fs::path(home_) / "faxq/alice/attach/report.txt"));
}

// System stores change only for an administrator; a user's store is its own.
TEST_F(StoresTest, StoresByAreaAndRight) {
  st_.caller = "alice";
  // There are three refusals: a non-administrator writing a system store, a non-administrator
  // acting for another user, and a folder type the server does not keep.
  EXPECT_EQ("Permission denied: alice is no administrator", put(uploaded("a.txt", "a"), nullptr, kFldSrvatt).errmsg);
  EXPECT_EQ("Permission denied: alice cannot act for bob", put(uploaded("a.txt", "a"), "bob", kFldUsrovl).errmsg);
  EXPECT_EQ("Folder type fld-lclatt is not kept by the server", put(uploaded("a.txt", "a"), nullptr, kFldLclatt).errmsg);
  st_.caller = "telqor";
  EXPECT_EQ(SIM_OK, put(uploaded("a.txt", "system"), nullptr, kFldSrvimg).result);
  EXPECT_EQ(SIM_OK, put(uploaded("a.txt", "bob's"), "bob", kFldUsrovl).result);
  EXPECT_EQ("system", slurp(fs::path(home_) / "lib/images/a.txt"));
  EXPECT_EQ("bob's", slurp(fs::path(home_) / "faxq/bob/forms/a.txt"));
  // The indexes are in the state file, for the next request and the next start.
  SimState again;
  std::string err;
  ASSERT_EQ(0, sim_state_load(home_, again, err)) << err;
  EXPECT_NE(nullptr, sim_find(again, &SimState::stores, "faxq/bob/forms"));
  EXPECT_NE(nullptr, sim_find(again, &SimState::stores, "lib/images"));
}

TEST_F(StoresTest, SampleFilesAreLaidOut) {
  for (const TqxPtr& fax : st_.faxes) {
    const std::string path = sim_fax_path(st_, fax.get());
    EXPECT_GT(sim_file_size(path), 4) << path;
  }
  EXPECT_EQ("Terms and conditions\n", slurp(fs::path(home_) / "lib/attach/terms.txt"));
  // The resource directory for kLstTnps accepts only names with a stem and the .tnp ending;
  // kLstQueues has no resource directory.
  const SimResDir* d = sim_res_dir(kLstTnps);
  ASSERT_NE(nullptr, d);
  EXPECT_TRUE(sim_res_file_name(*d, "notify.tnp"));
  EXPECT_FALSE(sim_res_file_name(*d, "notify.gnp"));
  EXPECT_FALSE(sim_res_file_name(*d, ".tnp"));
  EXPECT_EQ("Notify the sender by e-mail", sim_first_line(Kut_joinpath(d->dir(home_), "notify.tnp")));
  EXPECT_EQ(nullptr, sim_res_dir(kLstQueues));
}

TEST_F(StoresTest, PathsRelativeToTheInstallation) {
  SimState st;
  // A trailing slash on home makes no difference; a sibling such as "/opt/faxes" and home itself
  // both give "".
  for (const char* home : {"/opt/fax", "/opt/fax/"}) {
    st.home = home;
    EXPECT_EQ("lib/attach", sim_rel_path(st, cm_path_attach_dir(home))) << home;
    EXPECT_EQ("", sim_rel_path(st, "/opt/faxes/lib")) << home;
    EXPECT_EQ("", sim_rel_path(st, "/opt/fax/")) << home;
  }
}

}  // namespace
