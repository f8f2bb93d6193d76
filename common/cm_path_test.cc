/*
 * Checks that the cm_path_ builders join an installation directory, a user name or a caller's
 * directory to fixed relative paths, and that they return an empty string for inputs they refuse.
 * Each table computes every path while the array is built and then compares them all, so one
 * failing case does not stop the others from being checked.
 */
#include "common/cm_path.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
  std::string got;
  // Kept as a C string so each row can be written as a literal; EXPECT_EQ against the std::string
  // compares text, not pointers.
  const char* want;
};

TEST(CmPath, UnderTheInstallation) {
  // The trailing slash here and the last case without one both give a single separator before
  // spool.
  const std::string_view i = "/opt/fax/";
  const Case cases[] = {
      {cm_path_spool_dir(i), "/opt/fax/spool"},
      {cm_path_lbin_dir(i), "/opt/fax/lbin"},
      {cm_path_routes_file(i), "/opt/fax/faxq/.routes"},
      {cm_path_autofail_dir(i), "/opt/fax/autosend/failed"},
      {cm_path_faxtcl_dir(i), "/opt/fax/lib/faxtcl"},
      {cm_path_sysini_file(i), "/opt/fax/lib/zemsrv.ini"},
      {cm_path_usrini_file(i), "/opt/fax/lib/telqor.ini"},
      {cm_path_retry_file(i), "/opt/fax/lib/retrys.lst"},
      {cm_path_netaccess_file(i), "/opt/fax/lib/netaccess.ini"},
      {cm_path_archrcv_dir(i), "/opt/fax/spool/archive/rcvd"},
      {cm_path_dbs_dir(i), "/opt/fax/spool/dbs"},
      {cm_path_infax_dir(i), "/opt/fax/spool/in"},
      {cm_path_requests_dir(i), "/opt/fax/spool/temp"},
      {cm_path_clients_file(i), "/opt/fax/zemnet/clients/clients.lst"},
      {cm_path_netqueue_dir(i), "/opt/fax/zemnet/netspool/queued"},
      {cm_path_cfifo_file(i), "/opt/fax/spool/fifos/cfifo"},
      {cm_path_xfifo_file(i), "/opt/fax/spool/fifos/xfifo"},
      {cm_path_dfifo_file(i, 3), "/opt/fax/spool/fifos/fim03"},
      {cm_path_ufifo_file(i, 12), "/opt/fax/spool/fifos/dmn12"},
      {cm_path_spool_dir("/opt/fax"), "/opt/fax/spool"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.want, c.got);
}

TEST(CmPath, UserDirectories) {
  const std::string_view i = "/opt/fax";
  // A user name is either one part or user/company, and the company form moves the user under
  // company/<company>. An empty name, any ".." part, three parts, a leading slash, a backslash and
  // 32 characters each give an empty result, while 31 characters are accepted.
  const Case cases[] = {
      {cm_path_user_dir(i, "user1"), "/opt/fax/faxq/user1"},
      {cm_path_user_dir(i, "user1/co1"), "/opt/fax/company/co1/faxq/user1"},
      {cm_path_uarc_dir(i, "user1"), "/opt/fax/faxq/user1/archive"},
      {cm_path_uopt_dir(i, "user1/co1"), "/opt/fax/company/co1/faxq/user1/options"},
      {cm_path_ugrp_dir(i, "u"), "/opt/fax/faxq/u/groups"},
      {cm_path_events_file(i, "u"), "/opt/fax/faxq/u/.events"},
      {cm_path_faxes_file(i, "u"), "/opt/fax/faxq/u/.faxes"},
      {cm_path_user_dir(i, ""), ""},
      {cm_path_user_dir(i, ".."), ""},
      {cm_path_user_dir(i, "u/.."), ""},
      {cm_path_user_dir(i, "u/co/x"), ""},
      {cm_path_user_dir(i, "/co"), ""},
      {cm_path_user_dir(i, "a\\b"), ""},
      {cm_path_user_dir(i, std::string(32, 'u')), ""},
      {cm_path_user_dir(i, std::string(31, 'u')), "/opt/fax/faxq/uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu"},
      {cm_path_ucvr_dir(i, ".."), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.want, c.got);
}

TEST(CmPath, BelowTheCallersDirectory) {
  // Files below the caller's own directory are plain joins of h and a fixed name.
  const std::string_view h = "/home/ann/.telqor";
  EXPECT_EQ("/home/ann/.telqor/telqor.ini", cm_path_uini_file(h));
  EXPECT_EQ("/home/ann/.telqor/archive", cm_path_harc_dir(h));
  EXPECT_EQ("/home/ann/.telqor/attach", cm_path_hatt_dir(h));
  EXPECT_EQ("/home/ann/.telqor/files.lst", cm_path_filelist_file(h));
  EXPECT_EQ("/home/ann/.telqor/folders.lst", cm_path_fldrlist_file(h));
}

TEST(CmPath, FolderDirectories) {
  const std::string_view i = "/opt/fax";
  const std::string_view h = "/h";
  // The folder kind picks the base: SRV kinds go under lib of the installation, USR kinds under
  // the user's directory (company form as in cm_path_user_dir), and LCL kinds under h. An empty
  // base, an empty user name, or 5898 as the kind gives an empty string.
  const Case cases[] = {
      {cm_path_archive_dir(i, h, "u", CM_FLD_SRVOVL), "/opt/fax/lib/forms"},
      {cm_path_archive_dir(i, h, "u", CM_FLD_USROVL), "/opt/fax/faxq/u/forms"},
      {cm_path_archive_dir(i, h, "u", CM_FLD_SRVATT), "/opt/fax/lib/attach"},
      {cm_path_archive_dir(i, h, "u", CM_FLD_LCLATT), "/h/attach"},
      {cm_path_archive_dir(i, h, "u/c", CM_FLD_USRATT), "/opt/fax/company/c/faxq/u/attach"},
      {cm_path_archive_dir(i, h, "u", CM_FLD_LCLARC), "/h/archive"},
      {cm_path_archive_dir(i, h, "u", CM_FLD_USRARC), "/opt/fax/faxq/u/archive"},
      {cm_path_archive_dir(i, h, "u", CM_FLD_SRVIMG), "/opt/fax/lib/images"},
      {cm_path_archive_dir(i, h, "u", CM_FLD_USRIMG), "/opt/fax/faxq/u/images"},
      {cm_path_archive_dir(i, "", "u", CM_FLD_LCLARC), ""},
      {cm_path_archive_dir("", h, "u", CM_FLD_SRVOVL), ""},
      {cm_path_archive_dir("", h, "u", CM_FLD_USRARC), ""},
      {cm_path_archive_dir(i, h, "", CM_FLD_USRIMG), ""},
      {cm_path_archive_dir(i, h, "u", 5898), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.want, c.got);
}

}  // namespace
