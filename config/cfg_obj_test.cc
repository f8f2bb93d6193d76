/*
 * Runs the cfg_obj calls against an INI file in a temporary directory, checking both the results
 * and the exact text written back. The ini helper builds an obj-ini with cfgtype local, and SetUp
 * stops each test early when that object type cannot be built.
 */
#include "config/cfg_obj.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "config/ini_test_util.h"

namespace {

TqxPtr ini(const char* section, const char* instance, const char* entry, const char* data) {
  TqxPtr obj(Tqx_Build_Obj("obj-ini"));
  Tqx_Set_Char(obj.get(), "objname", section);
  Tqx_Set_Char(obj.get(), "instname", instance);
  Tqx_Set_Char(obj.get(), "cfgname", entry);
  Tqx_Set_Char(obj.get(), "cfgdata", data);
  Tqx_Set_Char(obj.get(), "cfgtype", "local");
  return obj;
}

std::string text(const TqxObj* obj, const char* name) {
  const char* v = Tqx_Get_Char(obj, name);
  return v ? v : "";
}

class CfgObjTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(nullptr, ini("a", "", "b", "c")) << "obj-ini is not registered"; }
  TempDir dir_;
  std::string path_ = dir_.file("telqor.ini");
  std::string err_;
};

TEST_F(CfgObjTest, SetGetListAndDelete) {
  // Section TELQOR is expected to be written as [COMMON]; the spaces around 9600 make that value
  // quoted.
  EXPECT_EQ(0, cfg_obj_set(path_, ini("TELQOR", "", "server", "fax1").get(), err_)) << err_;
  EXPECT_EQ(0, cfg_obj_set(path_, ini("dev", "tty1", "speed", " 9600 ").get(), err_)) << err_;
  EXPECT_EQ("[COMMON]\nserver=fax1\n\n[dev:tty1]\nspeed=\" 9600 \"\n", read_file(path_));

  // Section, instance and entry names are matched without regard to case.
  TqxPtr got = cfg_obj_get(path_, ini("Dev", "TTY1", "SPEED", "").get(), err_);
  ASSERT_NE(nullptr, got) << err_;
  EXPECT_EQ(" 9600 ", text(got.get(), "cfgdata"));
  EXPECT_EQ("local", text(got.get(), "cfgtype"));
  // A missing entry gives null with err left empty, unlike a missing section.
  EXPECT_EQ(nullptr, cfg_obj_get(path_, ini("dev", "tty1", "nothing", "").get(), err_));
  EXPECT_EQ("", err_);
  EXPECT_EQ(nullptr, cfg_obj_get(path_, ini("nodev", "", "x", "").get(), err_));
  EXPECT_EQ("This object does not exist: nodev", err_);

  TqxPtr list = cfg_obj_lst(path_, "client", err_);
  // Objects come in table order, and cfgtype is the argument client, not the local stored in the
  // request objects.
  ASSERT_EQ(2, Tqx_Bcount(list.get()));
  TqxObj* second = Tqx_Bnthid(list.get(), 1);
  EXPECT_EQ("dev", text(second, "objname"));
  EXPECT_EQ("tty1", text(second, "instname"));
  EXPECT_EQ("client", text(second, "cfgtype"));

  // speed exists, so chk returns 1 and leaves the file as it is; flow is new and gets added.
  EXPECT_EQ(1, cfg_obj_chk(path_, ini("dev", "tty1", "speed", "1200").get(), err_));
  EXPECT_EQ(0, cfg_obj_chk(path_, ini("dev", "tty1", "flow", "rts").get(), err_));
  EXPECT_EQ(0, cfg_obj_del(path_, ini("dev", "tty1", "speed", "").get(), err_));
  EXPECT_EQ(1, cfg_obj_del(path_, ini("dev", "tty1", "speed", "").get(), err_));
  EXPECT_EQ(0, cfg_obj_set(path_, ini("COMMON", "", "server", "").get(), err_));  // an empty value is kept
  EXPECT_EQ(0, cfg_obj_chk(path_, ini("dev", "tty1", "none", "").get(), err_));
  EXPECT_EQ("[COMMON]\nserver=\"\"\n\n[dev:tty1]\nflow=rts\nnone=\"\"\n", read_file(path_));
}

TEST_F(CfgObjTest, DeleteSectionWithEveryInstance) {
  write_file(path_, "[dev]\nx=1\n[dev:tty1]\nx=2\n[dev:tty2]\nx=3\n[keep]\ny=1\n");
  // An empty instance removes [dev] and every [dev:...] section, with names matched regardless of
  // case.
  EXPECT_EQ(0, cfg_obj_del(path_, ini("DEV", "", "", "").get(), err_)) << err_;
  EXPECT_EQ("[keep]\ny=1\n", read_file(path_));
  EXPECT_EQ(1, cfg_obj_del(path_, ini("dev", "", "", "").get(), err_));
}

TEST_F(CfgObjTest, MissingNames) {
  struct Case {
    TqxPtr obj;
    const char* want;
  };
  Case cases[] = {{nullptr, "NULL object"}, {ini("", "", "e", "v"), "NULL object name"}, {ini("s", "", "", "v"), "NULL entry name"}};
  for (Case& c : cases) {
    EXPECT_EQ(-1, cfg_obj_set(path_, c.obj.get(), err_));
    EXPECT_EQ(c.want, err_);
    EXPECT_EQ(nullptr, cfg_obj_get(path_, c.obj.get(), err_));
    EXPECT_EQ(c.want, err_);
  }
  // The checks come before any read or write, so no file is ever created.
  EXPECT_FALSE(std::filesystem::exists(path_));
}

TEST_F(CfgObjTest, RefusesToRewriteAFileItCouldNotReadWhole) {
  const std::string original = "# keep me\n[a]\nx=1\nthis line is not ini\n[b]\ny=2\n";
  write_file(path_, original);
  EXPECT_EQ(-1, cfg_obj_set(path_, ini("a", "", "z", "3").get(), err_));
  EXPECT_EQ("Cannot save ini entry: " + path_ + " line 4 is not an ini line; file left unchanged", err_);
  // [b] lies after the bad line, so y looks absent and adding it is refused; x in [a] was read, so
  // it is found.
  EXPECT_EQ(-1, cfg_obj_chk(path_, ini("b", "", "y", "3").get(), err_));
  EXPECT_EQ(1, cfg_obj_chk(path_, ini("a", "", "x", "3").get(), err_));  // found before the bad line
  EXPECT_EQ(-1, cfg_obj_del(path_, ini("b", "", "", "").get(), err_));
  EXPECT_EQ(0u, err_.rfind("Cannot save ini table: ", 0));
  EXPECT_EQ(original, read_file(path_));
}

TEST_F(CfgObjTest, RefusesToRewriteAnUnreadableFile) {
  write_file(path_, "[a]\nx=1\n");
  ASSERT_EQ(0, chmod(path_.c_str(), 0));
  // With privileges that read any file, chmod 0 does not make it unreadable, so the test cannot
  // run.
  if (access(path_.c_str(), R_OK) == 0) GTEST_SKIP() << "running with privileges that read any file";
  EXPECT_EQ(-1, cfg_obj_set(path_, ini("a", "", "z", "3").get(), err_));
  EXPECT_EQ("Cannot save ini entry: cannot read " + path_ + ": Permission denied", err_);
  chmod(path_.c_str(), 0644);
  EXPECT_EQ("[a]\nx=1\n", read_file(path_));
}

TEST_F(CfgObjTest, RefusesWhenReadingFails) {
  std::filesystem::create_directory(path_);  // opens, but every read fails
  write_file(path_ + "/inside", "kept");
  EXPECT_EQ(-1, cfg_obj_set(path_, ini("a", "", "z", "3").get(), err_));
  EXPECT_EQ("Cannot save ini entry: cannot read " + path_ + ": Is a directory", err_);
  EXPECT_EQ(-1, cfg_obj_del(path_, ini("a", "", "", "").get(), err_));
  // The file inside still exists, so the directory was neither replaced nor removed.
  EXPECT_EQ("kept", read_file(path_ + "/inside"));
}

TEST_F(CfgObjTest, SaveMergesOrRebuilds) {
  write_file(path_, "[a]\nx=1\n");
  TqxObj* bag = Tqx_Bnew(ini("b", "i", "y", "2").release());
  Tqx_Bappend(bag, Tqx_Bnew(ini("a", "", "e", "").release()));
  TqxPtr list(bag);
  // With merge, [a] keeps x=1 and gains e, and the new section follows it.
  EXPECT_EQ(0, cfg_obj_sav(path_, list.get(), 1, err_)) << err_;
  EXPECT_EQ("[a]\nx=1\ne=\"\"\n\n[b:i]\ny=2\n", read_file(path_));
  // Without merge the file holds only the bag's objects, in bag order, so x=1 is gone and [b:i]
  // comes first.
  EXPECT_EQ(0, cfg_obj_sav(path_, list.get(), 0, err_)) << err_;
  EXPECT_EQ("[b:i]\ny=2\n\n[a]\ne=\"\"\n", read_file(path_));
}

}  // namespace
