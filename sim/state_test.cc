#include "sim/state.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "admclient/userdb.h"
#include "common/cm_path.h"
#include "config/ini.h"
#include "sim/dest.h"
#include "sim/init.h"
#include "sim/users.h"
#include "util/kut_path.h"

namespace {

class StateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = std::filesystem::temp_directory_path() / ("tqxsim-s-" + std::to_string(::getpid()));
    std::filesystem::remove_all(home_);
  }
  void TearDown() override { std::filesystem::remove_all(home_); }
  std::string home_;
};

TEST_F(StateTest, InitLaysOutAnInstallationOnce) {
  std::string err;
  ASSERT_EQ(0, sim_init(home_, SimInitOptions{false, 4000}, err)) << err;
  EXPECT_TRUE(sim_is_installation(home_));
  EXPECT_TRUE(std::filesystem::exists(cm_path_sysini_file(home_)));
  EXPECT_TRUE(std::filesystem::exists(Kut_joinpath(cm_path_logs_dir(home_), "zemsrv.log")));
  EXPECT_TRUE(std::filesystem::is_directory(cm_path_user_dir(home_, "alice")));
  CfgTbl client = cfg_load_tbl(cm_path_usrini_file(home_));
  const CfgSection* login = cfg_find_obj(client, "LOGIN", "");
  ASSERT_NE(nullptr, login);
  EXPECT_EQ("4000", cfg_find_ent(*login, "AdminPort")->value.value_or(""));

  EXPECT_EQ(-1, sim_init(home_, SimInitOptions{}, err));
  EXPECT_NE(std::string::npos, err.find("already holds an installation"));
  EXPECT_EQ(0, sim_init(home_, SimInitOptions{true, 0}, err)) << err;
}

// The client's administrator test reads the same database.
TEST_F(StateTest, UserDatabaseAnswersTheClientsLookup) {
  std::string err;
  ASSERT_EQ(0, sim_init(home_, SimInitOptions{}, err)) << err;
  int32_t mode = 0;
  EXPECT_EQ(0, ds_user_fetch(home_, "TELQOR", mode, err)) << err;
  EXPECT_EQ(3842, mode);
  EXPECT_EQ(0, ds_user_fetch(home_, "alice", mode, err));
  EXPECT_EQ(3841, mode);
  EXPECT_EQ(1, ds_user_fetch(home_, "nosuch", mode, err));
  TqxPtr bob = sim_users_get(home_, "Bob", err);
  ASSERT_TRUE(bob) << err;
  EXPECT_EQ("202", sim_text(bob.get(), "didext"));
}

TEST_F(StateTest, SaveAndLoadKeepEveryCollection) {
  std::string err;
  ASSERT_EQ(0, sim_init(home_, SimInitOptions{}, err)) << err;
  SimState st;
  ASSERT_EQ(0, sim_state_load(home_, st, err)) << err;
  EXPECT_EQ(6u, st.fims.size());
  EXPECT_EQ(5u, st.devices.size());
  EXPECT_EQ(7u, st.queues.size());
  EXPECT_EQ(3u, st.ilog.size());
  EXPECT_EQ(3u, st.olog.size());
  EXPECT_EQ("fax", st.defq);

  Tqx_Set_Char(sim_find_device(st, "tty2"), "ereason", "a <reason> & more");
  sim_remove_member(sim_find_queue(st, "spare"), "ext1");
  ASSERT_EQ(0, sim_state_save(st, err)) << err;
  SimState again;
  ASSERT_EQ(0, sim_state_load(home_, again, err)) << err;
  EXPECT_EQ("a <reason> & more", sim_text(sim_find_device(again, "TTY2"), "ereason"));
  EXPECT_EQ(1, Tqx_Bcount(sim_members(sim_find_queue(again, "spare"))));
  EXPECT_EQ(SIM_DVM_SLAVE, Tqx_Get_Enum(sim_find_device(again, "tty2"), "devmode"));
  EXPECT_EQ(1767603600, Tqx_Get_Time(sim_find_device(again, "tty1"), "esince"));
}

TEST_F(StateTest, LoadRefusesMissingAndForeignFiles) {
  SimState st;
  std::string err;
  EXPECT_EQ(-1, sim_state_load(home_, st, err));
  EXPECT_NE(std::string::npos, err.find("cannot open state file"));
  std::filesystem::create_directories(cm_path_dbs_dir(home_));
  std::ofstream(sim_state_path(home_)) << "<something-else>\n\t<a>1</a>\n</something-else>\n";
  EXPECT_EQ(-1, sim_state_load(home_, st, err));
  EXPECT_NE(std::string::npos, err.find("is not a state document"));
}

}  // namespace
