/*
 * Tests the change envelope of job modify: only the values given are set, each where its field
 * belongs, and a value too long for its field is refused with the field named.
 */
#include "admin/cmd_job.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Reads any field as text, with "(unset)" standing for a null result.
std::string get(const TqxObj* obj, const char* field) {
  char buf[TQX_BUFSZ];
  const char* v = Tqx_Get(obj, field, buf);
  return v != nullptr ? v : "(unset)";
}

// Each value lands in the part of the envelope its field belongs to, and only
// the values given are set.
TEST(JobEnvelope, GivenValuesOnly) {
  JobChange job;
  job.tofnum = "+1 555 0100";
  job.queue = "spare";
  job.subject = "Q4 \"prices\"";
  job.sendtime = "20270115143000";
  std::string err;
  TqxPtr env = job_build_env(job, err);
  ASSERT_NE(nullptr, env) << err;
  EXPECT_EQ("+1 555 0100", get(env.get(), "tofnum"));
  EXPECT_EQ("spare", get(env.get(), "queue"));
  EXPECT_EQ("Q4 \"prices\"", get(env.get(), "subject"));
  EXPECT_EQ("20270115143000", get(env.get(), "sendtime"));
  EXPECT_EQ("(unset)", get(env.get(), "priority"));
  // Setting tofnum gives the envelope a destptr list with one entry.
  EXPECT_EQ(1, Tqx_Bcount(Tqx_Get_List(env.get(), "destptr")));

  JobChange only_priority;
  only_priority.priority = "h";
  env = job_build_env(only_priority, err);
  ASSERT_NE(nullptr, env) << err;
  EXPECT_EQ("h", get(env.get(), "priority"));
  // Without tofnum there is no destptr list, and no coverptr object is created.
  EXPECT_EQ(nullptr, Tqx_Get_List(env.get(), "destptr"));
  EXPECT_EQ(nullptr, Tqx_Get_Obj(env.get(), "coverptr"));
}

TEST(JobEnvelope, TooLongIsRefused) {
  // A queue of 40 characters does not fit the field.
  const std::string queue(40, 'q');
  JobChange job;
  job.queue = queue.c_str();
  std::string err;
  EXPECT_EQ(nullptr, job_build_env(job, err));
  EXPECT_EQ("queue too long", err);
}

}  // namespace
