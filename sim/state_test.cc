/*
 * Tests the simulated server's state against a scratch installation in the temporary directory.
 * sim_init lays out that installation, and sim_state_load and sim_state_save carry the state
 * between memory and the state file. The user database, written on each save, is read back through
 * the client's lookup. Each test starts from an emptied directory named after the process id and
 * removes it afterwards. Some tests fill the state from the embedded sample with sim_sample_state
 * instead, and create only the database directory before saving.
 */
#include "sim/state.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>

#include "admclient/userdb.h"
#include "common/cm_path.h"
#include "config/ini.h"
#include "object/enum_values.h"
#include "sim/dest.h"
#include "sim/init.h"
#include "sim/users.h"
#include "util/kut_path.h"

namespace {

class StateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes running side by side apart; remove_all
    // clears whatever an earlier run left under that name.
    home_ = std::filesystem::temp_directory_path() / ("tqxsim-s-" + std::to_string(::getpid()));
    std::filesystem::remove_all(home_);
  }
  void TearDown() override { std::filesystem::remove_all(home_); }
  std::string home_;
};

TEST_F(StateTest, InitLaysOutAnInstallationOnce) {
  std::string err;
  // The first option lets sim_init lay out over an existing installation, as the repeat below
  // shows; the second comes back as AdminPort in the client's LOGIN section.
  ASSERT_EQ(0, sim_init(home_, SimInitOptions{false, 4000}, err)) << err;
  EXPECT_TRUE(sim_is_installation(home_));
  EXPECT_TRUE(std::filesystem::exists(cm_path_sysini_file(home_)));
  EXPECT_TRUE(std::filesystem::exists(Kut_joinpath(cm_path_logs_dir(home_), "zemsrv.log")));
  EXPECT_TRUE(std::filesystem::is_directory(cm_path_user_dir(home_, "alice")));
  CfgTbl client = cfg_load_tbl(cm_path_usrini_file(home_));
  const CfgSection* login = cfg_find_obj(client, "LOGIN", "");
  ASSERT_NE(nullptr, login);
  EXPECT_EQ("4000", cfg_find_ent(*login, "AdminPort")->value.value_or(""));

  // A second init into the same home fails with default options; setting the first option to true
  // lays it out again.
  EXPECT_EQ(-1, sim_init(home_, SimInitOptions{}, err));
  EXPECT_NE(std::string::npos, err.find("already holds an installation"));
  EXPECT_EQ(0, sim_init(home_, SimInitOptions{true, 0}, err)) << err;
}

// The client's administrator test reads the same database.
TEST_F(StateTest, UserDatabaseAnswersTheClientsLookup) {
  std::string err;
  ASSERT_EQ(0, sim_init(home_, SimInitOptions{}, err)) << err;
  int32_t mode = 0;
  // The administrator is found here in capitals and near the end of the file in lower case, so the
  // lookup ignores case; 1 rather than -1 means no such user.
  EXPECT_EQ(0, ds_user_fetch(home_, "TELQOR", mode, err)) << err;
  EXPECT_EQ(kUsrAdmin, mode);
  EXPECT_EQ(0, ds_user_fetch(home_, "alice", mode, err));
  EXPECT_EQ(kUsrReg, mode);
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
  // These counts are those of the state sim_init writes, so changing a sample file changes them.
  EXPECT_EQ(6u, st.fims.size());
  EXPECT_EQ(5u, st.devices.size());
  EXPECT_EQ(7u, st.queues.size());
  EXPECT_EQ(28u, st.ilog.size());
  EXPECT_EQ(44u, st.olog.size());
  EXPECT_EQ(5u, st.users.size());
  EXPECT_EQ("fax", st.defq);

  // The reason holds XML's special characters, so the save must escape them and the load restore
  // them unchanged.
  Tqx_Set_Char(sim_find(st, &SimState::devices, "tty2"), "ereason", "a <reason> & more");
  sim_remove_member(sim_find(st, &SimState::queues, "spare"), "ext1");
  ASSERT_EQ(0, sim_state_save(st, err)) << err;
  SimState again;
  ASSERT_EQ(0, sim_state_load(home_, again, err)) << err;
  // Saved as tty2 and looked up as TTY2: sim_find compares the key field ignoring case.
  EXPECT_EQ("a <reason> & more", sim_text(sim_find(again, &SimState::devices, "TTY2"), "ereason"));
  EXPECT_EQ(1, Tqx_Bcount(sim_members(sim_find(again, &SimState::queues, "spare"))));
  // Enum and time fields come back typed, not only as text.
  EXPECT_EQ(kDvmSlave, Tqx_Get_Enum(sim_find(again, &SimState::devices, "tty2"), "devmode"));
  EXPECT_EQ(1767603600, Tqx_Get_Time(sim_find(again, &SimState::devices, "tty1"), "esince"));
}

TEST_F(StateTest, LoadRefusesMissingAndForeignFiles) {
  SimState st;
  std::string err;
  // With no installation at all the state file cannot be opened.
  EXPECT_EQ(-1, sim_state_load(home_, st, err));
  EXPECT_NE(std::string::npos, err.find("cannot open state file"));
  std::filesystem::create_directories(cm_path_dbs_dir(home_));
  // A well-formed document whose root is another element is refused like a missing file, with -1.
  std::ofstream(sim_state_path(home_)) << "<something-else>\n\t<a>1</a>\n</something-else>\n";
  EXPECT_EQ(-1, sim_state_load(home_, st, err));
  EXPECT_NE(std::string::npos, err.find("is not a state document"));
}

// Two states whose documents have equal text count as equal collection by collection.
std::string text_of(const SimState& st) {
  std::string text, err;
  EXPECT_EQ(0, sim_state_text(st, text, err)) << err;
  return text;
}

// Every collection of the table has its sample file, and the sample gives
// each one something, so that the round trip below covers every row.
TEST_F(StateTest, TheEmbeddedSampleFillsEveryCollection) {
  SimState st;
  std::string err;
  ASSERT_EQ(0, sim_sample_state(st, err)) << err;
  std::set<std::string> files;
  for (const SimSampleFile& f : sim_sample_files()) files.insert(f.name);
  for (const SimCollection& c : sim_collections()) {
    EXPECT_EQ(1u, files.count(c.name)) << c.name;
    // A row holds either objects or one text value, so emptiness is checked in whichever member
    // the row names.
    EXPECT_FALSE(c.objs != nullptr ? (st.*c.objs).empty() : (st.*c.text).empty()) << c.name;
    // Rows without objects or without a key field are never looked up by sim_find, so only the
    // others get the case test.
    if (c.objs == nullptr || c.key == nullptr) continue;
    // Looked up by the key field, ignoring case.
    const TqxObj* first = (st.*c.objs).front().get();
    std::string key = sim_text(first, c.key);
    // Uppercasing the key makes the lookup succeed only if case is ignored; the cast to unsigned
    // char keeps toupper defined for bytes above 127.
    for (char& ch : key) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(first, sim_find(st, c.objs, key)) << c.name;
  }
  // With one file per row checked above, equal sizes tie the sample files one to one to the rows.
  EXPECT_EQ(files.size(), sim_collections().size());
  EXPECT_EQ("Main fax line", sim_text(sim_find(st, &SimState::devices, "tty1"), "destdesc"));
  EXPECT_EQ(1767603600, Tqx_Get_Time(sim_find(st, &SimState::devices, "tty1"), "esince"));
  EXPECT_EQ(kUsrAdmin, Tqx_Get_Enum(sim_find(st, &SimState::users, "telqor"), "usrmode"));

  // Clearing must empty every row, objects and text alike.
  sim_state_clear(st);
  for (const SimCollection& c : sim_collections()) {
    EXPECT_TRUE(c.objs != nullptr ? (st.*c.objs).empty() : (st.*c.text).empty()) << c.name;
  }
}

// Saving then loading gives the same state, collection by collection.
TEST_F(StateTest, SaveThenLoadGivesTheSameState) {
  SimState st;
  st.home = home_;
  std::string err;
  ASSERT_EQ(0, sim_sample_state(st, err)) << err;
  // Changing one request and dropping the last received fax makes the saved state differ from the
  // sample, so the reload cannot pass by reading the sample again.
  Tqx_Set_Char(st.olog.front().get(), "tofnum", "555-0999");
  st.ilog.pop_back();
  std::filesystem::create_directories(cm_path_dbs_dir(home_));
  ASSERT_EQ(0, sim_state_save(st, err)) << err;
  SimState again;
  ASSERT_EQ(0, sim_state_load(home_, again, err)) << err;
  EXPECT_EQ(text_of(st), text_of(again));
  EXPECT_EQ(27u, again.ilog.size());
}

TEST_F(StateTest, ObjectsOfAnotherTypeAreRefused) {
  std::filesystem::create_directories(cm_path_dbs_dir(home_));
  // An obj-fim placed inside devices, whose objects are obj-dstat.
  std::ofstream(sim_state_path(home_))
      << "<tqxsim-state>\n\t<devices>\n\t\t<obj-fim>\n\t\t\t<fimname>cx</fimname>\n\t\t</obj-fim>\n"
         "\t</devices>\n</tqxsim-state>\n";
  SimState st;
  std::string err;
  // The load reports the type mismatch as -1, with the collection and both types in the message.
  EXPECT_EQ(-1, sim_state_load(home_, st, err));
  EXPECT_NE(std::string::npos, err.find(": devices: obj-fim is not obj-dstat")) << err;
}

// The user database follows the users of the state on every save.
TEST_F(StateTest, UserDatabaseIsWrittenFromTheState) {
  std::string err;
  ASSERT_EQ(0, sim_init(home_, SimInitOptions{}, err)) << err;
  SimState st;
  ASSERT_EQ(0, sim_state_load(home_, st, err)) << err;
  // Promoting bob and deleting carol change only the state; the database follows on the save.
  Tqx_Set_Enum(sim_find(st, &SimState::users, "bob"), "usrmode", kUsrAdmin);
  sim_remove(st.users, sim_find(st, &SimState::users, "carol"));
  ASSERT_EQ(0, sim_state_save(st, err)) << err;
  int32_t mode = 0;
  EXPECT_EQ(0, ds_user_fetch(home_, "BOB", mode, err)) << err;
  EXPECT_EQ(kUsrAdmin, mode);
  EXPECT_EQ(1, ds_user_fetch(home_, "carol", mode, err));
  EXPECT_EQ(0, ds_user_fetch(home_, "alice", mode, err));
  EXPECT_EQ(kUsrReg, mode);

  // A database lost or stale is made whole again by the next save.
  std::filesystem::remove(ds_user_db_path(home_));
  ASSERT_EQ(0, sim_state_save(st, err)) << err;
  // The administrator, untouched by the edits above, is back, so the rebuild writes every user and
  // not only the changed ones.
  EXPECT_EQ(0, ds_user_fetch(home_, "telqor", mode, err)) << err;
  EXPECT_EQ(kUsrAdmin, mode);
}

}  // namespace
