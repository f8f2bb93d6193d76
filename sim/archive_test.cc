/*
 * Tests the archive and FTP helpers of the simulated server: how a request id becomes an archive
 * file name, how a client's FTP path is kept inside the server's FTP area, and the size and
 * content of the generated TIFF. The ArchiveHandlers fixture runs against a sample installation.
 * It builds obj-reqadm requests as a client would, passes them through sim_dispatch, and checks
 * both the reply and the files left on disk.
 */
#include "sim/archive.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/cm_path.h"
#include "object/adm_codes.h"
#include "object/enum_values.h"
#include "sim/handlers.h"
#include "sim/init.h"
#include "sim/sim_test_home.h"

namespace {

namespace fs = std::filesystem;

// Builds an obj-reqid with its reqtype and one numeric field; the tests below pair regular and
// received requests with seqno and groups with gseqno.
TqxPtr reqid(int32_t type, const char* field, int32_t n) {
  TqxPtr id(Tqx_Build_Obj("obj-reqid"));
  Tqx_Set_Enum(id.get(), "reqtype", type);
  Tqx_Set_Long(id.get(), field, n);
  return id;
}

TEST(Archive, FilesOfRequestIds) {
  // Received requests belong to the rcvd archive and regular ones to sent. The second case shows
  // the archive name matches regardless of case, and a group's file puts "g-" before its gseqno.
  EXPECT_EQ("15.tif", sim_archive_file("rcvd", reqid(kReqRecv, "seqno", 15).get()));
  EXPECT_EQ("15.tif", sim_archive_file("SENT", reqid(kReqRegular, "seqno", 15).get()));
  EXPECT_EQ("g-7.tif", sim_archive_file("sent", reqid(kReqGroup, "gseqno", 7).get()));
  // Ids an archive cannot hold.
  EXPECT_EQ("", sim_archive_file("rcvd", reqid(kReqRegular, "seqno", 15).get()));
  EXPECT_EQ("", sim_archive_file("rcvd", reqid(kReqGroup, "gseqno", 7).get()));
  // A sequence number of 0 gives no file, so 0 is not taken as a request id.
  EXPECT_EQ("", sim_archive_file("sent", reqid(kReqRegular, "seqno", 0).get()));
  // Only rcvd and sent are archives; any other name gives an empty result.
  EXPECT_EQ("", sim_archive_file("other", reqid(kReqRecv, "seqno", 1).get()));
  // The id text is the file name without ".tif"; the listing test below reads ids in this form.
  EXPECT_EQ("g-7", sim_archive_id_text(reqid(kReqGroup, "gseqno", 7).get()));
}

TEST(Archive, FtpPathsStayInTheArea) {
  EXPECT_EQ("/i/spool/ftp/pub/a.txt", sim_ftp_path("/i", "/pub/a.txt"));
  // Doubled slashes and "." parts are dropped, so this name lands at the same place under
  // spool/ftp of the given root as "/pub/a.txt".
  EXPECT_EQ("/i/spool/ftp/pub/a.txt", sim_ftp_path("/i", "pub//./a.txt"));
  // A name that reduces to the area itself, or climbs out of it through "..", gives an empty path;
  // streaming the name shows which case failed.
  for (const char* name : {"", "/", ".", "../a", "pub/../../a", "pub/.."}) EXPECT_EQ("", sim_ftp_path("/i", name)) << name;
}

TEST(Archive, TiffCarriesItsText) {
  const std::string tif = sim_tiff("Fax 1");
  EXPECT_EQ(std::string("II*\0\x08\0\0\0", 8), tif.substr(0, 8));
  EXPECT_NE(std::string::npos, tif.find(std::string("Fax 1\0", 6)));
  // The size is fixed for this text: 8 + 2 + 9*12 + 4 + 6 + 8 = 136 bytes, where the 6 are "Fax 1"
  // with its NUL, as found above.
  EXPECT_EQ(8u + 2 + 9 * 12 + 4 + 6 + 8, tif.size());
}

// Against a sample installation of its own.
class ArchiveHandlers : public SimHomeTest {
 protected:
  // Puts the archive name in argchr1 and the id in argvobj, leaving each out when null so the
  // handlers' missing-argument messages can be tested; the request takes over id.
  SimReply run(int32_t code, const char* archive, TqxPtr id) {
    TqxPtr req(Tqx_Build_Obj("obj-reqadm"));
    if (archive != nullptr) Tqx_Set_Char(req.get(), "argchr1", archive);
    if (id != nullptr) Tqx_Set_Obj(req.get(), "argvobj", std::move(id));
    return sim_dispatch(st_, code, req.get());
  }
  // argpath is the client-side path; content, when given, is the server-side file that came with
  // the request, wrapped as an obj-file in argvobj.
  SimReply ftp(int32_t code, const char* path, const char* content = nullptr) {
    TqxPtr req(Tqx_Build_Obj("obj-reqadm"));
    Tqx_Set_Char(req.get(), "argpath", path);
    if (content != nullptr) {
      TqxPtr file(Tqx_Build_Obj("obj-file"));
      Tqx_Set_Char(file.get(), "pathname", content);
      Tqx_Set_Obj(req.get(), "argvobj", std::move(file));
    }
    return sim_dispatch(st_, code, req.get());
  }
};

TEST_F(ArchiveHandlers, ListRetrieveDelete) {
  SimReply r = run(ADM_ARCLST, "sent", nullptr);
  ASSERT_EQ(SIM_OK, r.result) << r.errmsg;
  std::string listed;
  for (const TqxObj* id : TqxItems(r.obj.get())) listed += sim_archive_id_text(id) + " ";
  // The sample's sent archive lists in exactly this order, with the group id first.
  EXPECT_EQ("g-7 101 103 ", listed);

  r = run(ADM_ARCRET, "sent", reqid(kReqGroup, "gseqno", 7));
  ASSERT_EQ(SIM_OK, r.result) << r.errmsg;
  const std::string path = sim_text(r.obj.get(), "pathname");
  EXPECT_EQ(cm_path_archsnd_dir(home_) + "/g-7.tif", path);
  // filesize must equal the number of bytes actually on disk at the returned path.
  EXPECT_EQ(static_cast<int32_t>(slurp(path).size()), Tqx_Get_Long(r.obj.get(), "filesize"));

  ASSERT_EQ(SIM_OK, run(ADM_ARCDEL, "rcvd", reqid(kReqRecv, "seqno", 2)).result);
  EXPECT_FALSE(fs::exists(cm_path_archrcv_dir(home_) + "/2.tif"));
  // The first delete removed the file, so repeating it fails with a message naming both the
  // request and the archive.
  r = run(ADM_ARCDEL, "rcvd", reqid(kReqRecv, "seqno", 2));
  EXPECT_EQ("Request 2 is not in the rcvd archive", r.errmsg);
  EXPECT_EQ("Unknown archive old", run(ADM_ARCLST, "old", nullptr).errmsg);
  EXPECT_EQ("No request id supplied", run(ADM_ARCRET, "sent", nullptr).errmsg);
}

TEST_F(ArchiveHandlers, FtpTakesOnlyFilesThatCameWithTheRequest) {
  // A file the request carried lies in the server's temporary directory.
  const std::string sent = cm_path_temp_dir(home_) + "/tqxsim-x/data.bin";
  // The directory must exist before the stream can create the file in the temporary area.
  fs::create_directories(fs::path(sent).parent_path());
  std::ofstream(sent, std::ios::binary) << std::string("a\0b", 3);
  // Only the last part of the client path is kept, so data.bin lands at the top of the FTP area,
  // with its embedded NUL byte intact.
  ASSERT_EQ(SIM_OK, ftp(ADM_FTPPUT, "/home/me/data.bin", sent.c_str()).result);
  EXPECT_EQ(std::string("a\0b", 3), slurp(sim_ftp_dir(home_) + "/data.bin"));

  // A path of the server's own is not a file sent with the request.
  const std::string own = cm_path_sysini_file(home_);
  // The server's own ini file lies outside the temporary directory, so it is refused and nothing
  // is copied.
  SimReply r = ftp(ADM_FTPPUT, "ini.txt", own.c_str());
  EXPECT_EQ("File ini.txt was not sent with the request", r.errmsg);
  EXPECT_FALSE(fs::exists(sim_ftp_dir(home_) + "/ini.txt"));

  r = ftp(ADM_FTPGET, "data.bin");
  ASSERT_EQ(SIM_OK, r.result) << r.errmsg;
  EXPECT_EQ(sim_ftp_dir(home_) + "/data.bin", sim_text(r.obj.get(), "pathname"));
  // A path that climbs out of the area is refused as invalid, while a name inside it that is no
  // file is reported as not existing.
  EXPECT_EQ("Invalid path ../lib/zemsrv.ini", ftp(ADM_FTPGET, "../lib/zemsrv.ini").errmsg);
  EXPECT_EQ("File pub does not exist", ftp(ADM_FTPGET, "pub").errmsg);
}

}  // namespace
