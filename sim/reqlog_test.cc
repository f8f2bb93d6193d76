/*
 * Tests reading a numbered log through sim_log_read, the names of result codes, and lookups,
 * member counts and the job queue over SimState's outbound log. Helpers build the entries and turn
 * each result into a space-separated seqno string, so every table row compares one string against
 * an expectation traced by hand.
 */
#include "sim/reqlog.h"

#include <gtest/gtest.h>

#include <string>

#include "common/cm_codes.h"
#include "common/cm_reqid.h"
#include "object/enum_values.h"

namespace {

// A log of the numbers 10, 20, ..., 90.
SimObjs numbered() {
  SimObjs log;
  for (int32_t n = 10; n <= 90; n += 10) {
    TqxPtr e(Tqx_Build_Obj("obj-faxinfo"));
    Tqx_Set_Long(e.get(), "seqno", n);
    log.push_back(std::move(e));
  }
  return log;
}

// Returns the seqnos sim_log_read yields as text such as "40 50 ", or "error: " plus its message
// on a nonzero return; keep drops the entry whose seqno equals skip, and the default -1 matches
// none of 10..90.
std::string read(const SimObjs& log, int32_t rcmd, int32_t key, int32_t num, int32_t skip = -1) {
  std::vector<const TqxObj*> out;
  std::string err;
  auto keep = [skip](const TqxObj* e) { return Tqx_Get_Long(e, "seqno") != skip; };
  if (sim_log_read(log, {rcmd, key, num}, keep, out, err) != 0) return "error: " + err;
  std::string text;
  for (const TqxObj* e : out) text += std::to_string(Tqx_Get_Long(e, "seqno")) + " ";
  return text;
}

TEST(SimLogRead, EachReadCommand) {
  const SimObjs log = numbered();
  // Traced on 10..90: Next from 35, which is no entry, still yields 40 50, while Equal 55 yields
  // nothing; Next from 90 and Prev from 10 run off the ends and give empty text.
  const struct {
    int32_t rcmd, key, num, skip;
    const char* expected;
  } cases[] = {
      {kPbcFirst, 0, 3, -1, "10 20 30 "},
      {kPbcLast, 0, 3, -1, "90 80 70 "},
      {kPbcNext, 30, 2, -1, "40 50 "},
      {kPbcNext, 35, 2, -1, "40 50 "},
      {kPbcNext, 90, 5, -1, ""},
      {kPbcPrev, 30, 5, -1, "20 10 "},
      {kPbcPrev, 10, 5, -1, ""},
      {kPbcEqual, 50, 5, -1, "50 "},
      {kPbcEqual, 55, 5, -1, ""},
      {kPbcGteq, 75, 2, -1, "80 90 "},
      {kPbcLast, 0, 3, 80, "90 70 60 "},  // an entry left out does not count
      {kPbcFirst, 0, 0, -1, ""},
      {kPbcAlias, 0, 3, -1, "error: Read command pbc-alias is not served"},
  };
  for (const auto& c : cases) {
    // The command name and key identify the failing row, since the expected text alone can repeat.
    EXPECT_EQ(c.expected, read(log, c.rcmd, c.key, c.num, c.skip)) << Tqx_Enum_To_Str(c.rcmd) << " " << c.key;
  }
}

TEST(SimResults, NamedAsTheCodeTables) {
  // SIM_RRES_SENDING maps to the short form "SNDING", not its full name.
  EXPECT_EQ("NORMAL", cm_rresult_to_str(SIM_RRES_NORMAL));
  EXPECT_EQ("CANCEL", cm_rresult_to_str(SIM_RRES_CANCEL));
  EXPECT_EQ("QUEUED", cm_rresult_to_str(SIM_RRES_QUEUED));
  EXPECT_EQ("SNDING", cm_rresult_to_str(SIM_RRES_SENDING));
  EXPECT_EQ("Cancelled - idle", cm_aresult_to_desc("english", SIM_ARES_CANCEL_IDLE));
  EXPECT_EQ("Cancelled - sending", cm_aresult_to_desc("english", SIM_ARES_CANCEL_SEND));
  EXPECT_EQ("Modified - idle", cm_aresult_to_desc("english", SIM_ARES_MODIFY_IDLE));
}

// As these tests build them, a request outside any group has gseqno -1, a group has gseqno equal
// to its own seqno and memno 0, and members carry the group's seqno with memno from 1; clientid is
// always "ann".
TqxPtr faxreq(int32_t seqno, int32_t reqtype, int32_t gseqno, int32_t memno, const char* appref = nullptr) {
  TqxPtr e(Tqx_Build_Obj("obj-faxreq"));
  Tqx_Set_Long(e.get(), "seqno", seqno);
  Tqx_Set_Enum(e.get(), "reqtype", reqtype);
  Tqx_Set_Long(e.get(), "gseqno", gseqno);
  Tqx_Set_Word(e.get(), "memno", memno);
  Tqx_Set_Char(e.get(), "clientid", "ann");
  if (appref != nullptr) Tqx_Set_Char(e.get(), "appref", appref);
  return e;
}

// Every form of request id finds its entry; deleted entries are not found.
TEST(SimOlog, FindByEveryFormOfId) {
  SimState st;
  st.olog.push_back(faxreq(5, kReqRegular, -1, 0, "inv-7"));
  st.olog.push_back(faxreq(6, kReqGroup, 6, 0));
  st.olog.push_back(faxreq(7, kReqRegular, 6, 1));
  st.olog.push_back(faxreq(8, kReqRegular, 6, 2));
  // Plain "6" finds nothing while "g-6" finds the group; "g-6-2" and "6-1" reach members by memno,
  // "g-6-3" names no member, and "r-bob:" misses because every entry's clientid is "ann".
  const struct {
    const char* id;
    int32_t found;  // its seqno, or 0 for none
  } cases[] = {
      {"5", 5}, {"6", 0}, {"g-6", 6}, {"g-6-2", 8}, {"6-1", 7}, {"g-6-3", 0}, {"r-inv\\-7", 5},
      {"r-ann:inv\\-7", 5}, {"r-bob:inv\\-7", 0}, {"gr-inv\\-7", 0}, {"q1-5", 5}, {"9", 0},
  };
  for (const auto& c : cases) {
    TqxPtr id = cm_str_to_reqid(c.id, kReqRegular);
    // ASSERT stops the test on a parse failure, since the lookup below needs a valid id.
    ASSERT_NE(nullptr, id) << c.id;
    const TqxObj* e = sim_olog_find(st, id.get());
    EXPECT_EQ(c.found, e != nullptr ? Tqx_Get_Long(e, "seqno") : 0) << c.id;
  }
  // Once entry 5 is marked deleted, finding it by "5" misses, while group 6 still has its two
  // members, 7 and 8.
  sim_olog_mark_deleted(st.olog[0].get(), "ann");
  EXPECT_TRUE(sim_olog_deleted(st.olog[0].get()));
  EXPECT_EQ(nullptr, sim_olog_find(st, cm_str_to_reqid("5", kReqRegular).get()));
  EXPECT_EQ(2u, sim_olog_members(st, 6).size());
}

TEST(SimOlog, GroupCountsFollowTheMembers) {
  SimState st;
  st.olog.push_back(faxreq(6, kReqGroup, 6, 0));
  // Members 7, 8 and 9 of group 6.
  for (int32_t m = 1; m <= 3; ++m) st.olog.push_back(faxreq(6 + m, kReqRegular, 6, m));
  Tqx_Set_Bool(st.olog[1].get(), "done", 1);
  Tqx_Set_Word(st.olog[1].get(), "rresult", SIM_RRES_NORMAL);
  Tqx_Set_Bool(st.olog[2].get(), "done", 1);
  Tqx_Set_Word(st.olog[2].get(), "rresult", SIM_RRES_CANCEL);
  TqxObj* group = st.olog[0].get();
  // Member 7 (done, NORMAL) counts as sent, 8 (done, CANCEL) as failed, and 9 (not done) as
  // queued, so the group is not done yet.
  sim_olog_count_members(st, group);
  EXPECT_EQ(1, Tqx_Get_Word(group, "numqueued"));
  EXPECT_EQ(1, Tqx_Get_Word(group, "numsent"));
  EXPECT_EQ(1, Tqx_Get_Word(group, "numfailed"));
  EXPECT_EQ(0, Tqx_Get_Bool(group, "done"));
  Tqx_Set_Bool(st.olog[3].get(), "done", 1);
  sim_olog_count_members(st, group);
  EXPECT_EQ(1, Tqx_Get_Bool(group, "done"));
}

// The job queue is what of the outbound log is neither done nor deleted:
// requests and members are its jobs, groups with members left its groups.
TEST(SimOlog, JobQueueIsTheQueuedEntries) {
  SimState st;
  st.olog.push_back(faxreq(5, kReqRegular, -1, 0));
  st.olog.push_back(faxreq(6, kReqGroup, 6, 0));
  st.olog.push_back(faxreq(7, kReqRegular, 6, 1));
  st.olog.push_back(faxreq(8, kReqRegular, 6, 2));
  st.olog.push_back(faxreq(9, kReqRegular, -1, 0));
  st.olog.push_back(faxreq(10, kReqGroup, 10, 0));
  Tqx_Set_Bool(st.olog[2].get(), "done", 1);
  sim_olog_mark_deleted(st.olog[4].get(), "ann");
  Tqx_Set_Bool(st.olog[5].get(), "done", 1);
  auto seqnos = [](const std::vector<const TqxObj*>& entries) {
    std::string text;
    for (const TqxObj* e : entries) text += std::to_string(Tqx_Get_Long(e, "seqno")) + " ";
    return text;
  };
  // Traced: 5 is queued, 7 is done, 8 is a queued member, 9 is deleted; group 6 still has member 8
  // left, while group 10 is done.
  const SimJobQueue queue = sim_job_queue(st);
  EXPECT_EQ("5 8 ", seqnos(queue.jobs));
  EXPECT_EQ("6 ", seqnos(queue.groups));
}

}  // namespace
