/*
 * Checks arc_build_reqid for each archive and argument form, reading back reqtype, seqno and
 * gseqno; -1 marks a field that was never set. It also applies option letters in sequence to show
 * that the last action and the last archive win, and that -a stores its argument.
 */
#include "admin/cmd_archive.h"

#include <gtest/gtest.h>

#include "object/enum_values.h"

namespace {

TEST(ArchiveIds, ByArchiveAndForm) {
  struct Case {
    const char* archive;
    const char* arg;
    int32_t type;
    int32_t seqno;
    int32_t gseqno;
  };
  // "015" gives 15, showing decimal reading. "g12" gives 2 because two characters are skipped. "x"
  // still builds a regular id, with seqno 0.
  const Case cases[] = {
      {"rcvd", "15", kReqRecv, 15, -1},
      {"rcvd", "g-7", kReqRecv, 0, -1},     // a received fax has no group
      {"sent", "15", kReqRegular, 15, -1},
      {"sent", "015", kReqRegular, 15, -1},  // decimal, not octal
      {"sent", "g-7", kReqGroup, -1, 7},
      {"sent", "g12", kReqGroup, -1, 2},     // the number after the first two characters
      {"sent", "x", kReqRegular, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.archive) + " " + c.arg);
    TqxPtr id = arc_build_reqid(c.archive, c.arg);
    ASSERT_NE(nullptr, id);
    EXPECT_EQ(c.type, Tqx_Get_Enum(id.get(), "reqtype"));
    EXPECT_EQ(c.seqno, Tqx_Get_Long(id.get(), "seqno"));
    EXPECT_EQ(c.gseqno, Tqx_Get_Long(id.get(), "gseqno"));
  }
}

TEST(ArchiveOptions, LastActionAndArchiveWin) {
  ArchiveSettings arc;
  std::string err;
  // 'g' then 'l' then 'd' leaves 'd'; 'r' then 's' leaves "sent".
  for (char c : {'g', 'l', 'r', 's', 'd'}) ASSERT_EQ(0, adm_apply_option(arc_options.rows, arc, c, nullptr, err));
  EXPECT_EQ('d', arc.action);
  EXPECT_STREQ("sent", arc.archive);
  FtpSettings ftp;
  // -a is applied after both actions, so it changes only as.
  for (char c : {'p', 'g'}) ASSERT_EQ(0, adm_apply_option(ftp_options.rows, ftp, c, nullptr, err));
  EXPECT_EQ(0, adm_apply_option(ftp_options.rows, ftp, 'a', "copy.txt", err));
  EXPECT_EQ('g', ftp.action);
  EXPECT_STREQ("copy.txt", ftp.as);
}

}  // namespace
