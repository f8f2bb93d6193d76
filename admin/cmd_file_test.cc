/*
 * Tests the folder type chosen for each archive type and caller, the check for the fax
 * administrator, the folder and upload objects built for the server, and the lines of the image
 * listing. The verbose listing test pins the time zone to UTC so that the receive time prints as
 * fixed text, and puts the former TZ back afterwards, unsetting it when there was none.
 */
#include "admin/cmd_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "admin/cmd_image.h"
#include "object/enum_values.h"

namespace {

// Archive types match without regard to case, and an unknown or empty one gives -1 for both
// callers.
TEST(FileCommand, FolderTypeByArchiveTypeAndCaller) {
  const struct {
    const char* archive;
    int32_t admin;
    int32_t user;
  } cases[] = {
      {"attachment", kFldSrvatt, kFldUsratt},
      {"Overlay", kFldSrvovl, kFldUsrovl},
      {"IMAGE", kFldSrvimg, kFldUsrimg},
      {"bitmap", -1, -1},
      {"", -1, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.admin, fil_folder_type(c.archive, true)) << c.archive;
    EXPECT_EQ(c.user, fil_folder_type(c.archive, false)) << c.archive;
  }
}

TEST(FileCommand, TheAdministratorIsTheFaxAdministrator) {
  TqxPtr ctx(Tqx_Build_Obj("obj-contxt"));
  // The administrator's name matches in either case.
  for (const char* who : {"telqor", "TelQor"}) {
    Tqx_Set_Char(ctx.get(), "clientid", who);
    EXPECT_TRUE(adm_caller_is_admin(ctx.get())) << who;
  }
  // Neither a longer name that starts with the administrator's name nor an empty clientid counts
  // as the administrator.
  for (const char* who : {"alice", "telqor2", ""}) {
    Tqx_Set_Char(ctx.get(), "clientid", who);
    EXPECT_FALSE(adm_caller_is_admin(ctx.get())) << who;
  }
}

TEST(FileCommand, FolderCarriesItsFilesByAlias) {
  char a[] = "terms.txt", b[] = "map.txt";
  char* aliases[] = {a, b};
  std::string err;
  // The aliases become obj-file entries of fldrfiles in the order they are given.
  TqxPtr folder = fld_build_folder("docs", "Documents", aliases, 2, err);
  ASSERT_TRUE(folder) << err;
  EXPECT_STREQ("docs", Tqx_Get_Char(folder.get(), "fldrname"));
  EXPECT_STREQ("Documents", Tqx_Get_Char(folder.get(), "fldrdesc"));
  std::string got;
  for (const TqxObj* f : TqxItems(Tqx_Get_List(folder.get(), "fldrfiles"))) got += std::string(Tqx_Get_Char(f, "falias")) + ";";
  EXPECT_EQ("terms.txt;map.txt;", got);

  // A count of zero leaves fldrfiles unset rather than setting an empty list.
  TqxPtr empty = fld_build_folder("docs", nullptr, aliases, 0, err);
  ASSERT_TRUE(empty) << err;
  EXPECT_EQ(nullptr, Tqx_Get_List(empty.get(), "fldrfiles"));

  // The first alias fits, so the error names the alias field that the second one overflows.
  char long_alias[] = "an-alias-of-thirty-two-characters";
  char* too_long[] = {a, long_alias};
  EXPECT_EQ(nullptr, fld_build_folder("docs", nullptr, too_long, 2, err));
  EXPECT_EQ("falias too long", err);
}

TEST(FileCommand, UploadObject) {
  std::string err;
  TqxPtr file = fil_build_file("notes.txt", "text", "My notes", err);
  ASSERT_TRUE(file) << err;
  EXPECT_STREQ("notes.txt", Tqx_Get_Char(file.get(), "pathname"));
  EXPECT_STREQ("text", Tqx_Get_Char(file.get(), "filetype"));
  EXPECT_STREQ("My notes", Tqx_Get_Char(file.get(), "filedesc"));
  // A description of 64 characters does not fit filedesc, and no object is returned.
  EXPECT_EQ(nullptr, fil_build_file("x", nullptr, std::string(64, 'd').c_str(), err));
  EXPECT_EQ("filedesc too long", err);
}

// One page ends the word with a blank, so that the columns line up.
TEST(ImageCommand, VerboseLines) {
  TqxPtr info(Tqx_Build_Obj("obj-faxinfo"));
  Tqx_Set_Char(info.get(), "filename", "fax1.tif");
  EXPECT_EQ("fax1.tif\n", img_entry_line(info.get(), false));
  EXPECT_EQ("fax1.tif          -1 pages  date <none>                tsi <none>\n", img_entry_line(info.get(), true));
  Tqx_Set_Word(info.get(), "numpgs", 1);
  Tqx_Set_Char(info.get(), "tsi", "+1 555 0199");
  Tqx_Set_Time(info.get(), "rtetime", 1767604290);  // 2026-01-05 09:11:30 UTC
  const char* old_tz = std::getenv("TZ");
  const std::string saved = old_tz ? old_tz : "";
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  EXPECT_EQ("fax1.tif           1 page   date 2026/01/05 09:11:30   tsi +1 555 0199\n",
            img_entry_line(info.get(), true));
  Tqx_Set_Word(info.get(), "numpgs", 12);
  // A name of 16 characters or more is not cut, so the rest of the line follows it directly and
  // the columns shift.
  Tqx_Set_Char(info.get(), "filename", "a-rather-long-name.tif");
  EXPECT_EQ("a-rather-long-name.tif  12 pages  date 2026/01/05 09:11:30   tsi +1 555 0199\n",
            img_entry_line(info.get(), true));
  if (old_tz) {
    ::setenv("TZ", saved.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}

}  // namespace
