/*
 * Tests the job status code against hand-built bytes. A fixture gives each test a fresh temporary
 * file, and record_bytes lays out records without using cm_jobst_write. The cases cover reading
 * and sorting a file, bounds on unterminated strings, size checks, write and read-back, sort order
 * and the round trip through obj-faxreq bags.
 */
#include "common/cm_jobst.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A record laid out byte by byte as the server writes it.
std::string record_bytes(const char* client, const char* asgque, std::vector<int32_t> ints) {
  // Zero-filled, so the strings end in padding and the active queue stays empty.
  std::string bytes(CM_JOBST_SIZE, '\0');
  std::memcpy(&bytes[0], client, std::strlen(client));
  std::memcpy(&bytes[32], asgque, std::strlen(asgque));
  for (std::size_t i = 0; i < ints.size(); ++i) {
    const auto u = static_cast<uint32_t>(ints[i]);
    // Little-endian by hand at 96 + 4 * i: -1 at index 1 fills bytes 100 to 103 with 0xFF.
    for (int b = 0; b < 4; ++b) bytes[96 + 4 * i + b] = static_cast<char>(u >> (8 * b));
  }
  return bytes;
}

class CmJobst : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkstemp creates a uniquely named empty file; only its path is kept, so the descriptor is
    // closed at once.
    char tmpl[] = "/tmp/cm_jobst_XXXXXX";
    int fd = mkstemp(tmpl);
    ASSERT_GE(fd, 0);
    close(fd);
    path_ = tmpl;
  }
  void TearDown() override { unlink(path_.c_str()); }
  void write_file(const std::string& bytes) {
    // trunc makes each write replace the file, so a test can write several sizes in turn.
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes;
  }
  std::string path_;
};

TEST_F(CmJobst, ReadsAndSortsAFileOfTwoRecords) {
  // seqno gseqno submit send prilevel nummems queued sent failed atts aresult
  write_file(record_bytes("alice", "fax1", {11, -1, 1000, 5000, 40, 1, 1, 0, 0, 2, 0}) +
             record_bytes("bob", "fax2", {12, 7, 1100, 2000, 60, 3, 2, 1, 0, 1, 4}));
  int count = 0;
  // bob sends at 2000, before alice at 5000, so bob sorts first; now 3000 then raises only bob's
  // time.
  std::vector<CmJob> jobs = cm_fil_to_jobs(path_, 3000, count);
  ASSERT_EQ(2, count);
  ASSERT_EQ(2u, jobs.size());
  EXPECT_EQ("bob", jobs[0].clientid);
  EXPECT_EQ("fax2", jobs[0].asgque);
  EXPECT_EQ("", jobs[0].actque);
  EXPECT_EQ(12, jobs[0].seqno);
  EXPECT_EQ(7, jobs[0].gseqno);
  EXPECT_EQ(1100, jobs[0].submittime);
  EXPECT_EQ(3000, jobs[0].sendtime);  // raised to now after sorting
  EXPECT_EQ(60, jobs[0].prilevel);
  EXPECT_EQ(3, jobs[0].nummems);
  EXPECT_EQ(2, jobs[0].numqueued);
  EXPECT_EQ(1, jobs[0].numsent);
  EXPECT_EQ(0, jobs[0].numfailed);
  EXPECT_EQ(1, jobs[0].numatts);
  EXPECT_EQ(4, jobs[0].aresult);
  EXPECT_EQ("alice", jobs[1].clientid);
  // The FF FF FF FF bytes must come back as -1, not as a large positive value.
  EXPECT_EQ(-1, jobs[1].gseqno);
  EXPECT_EQ(5000, jobs[1].sendtime);
}

// Strings that fill their 32 bytes without a terminating zero are cut to
// 31 characters and never run into the next member.
TEST_F(CmJobst, UnterminatedStringsAreCopiedWithBounds) {
  std::string bytes = record_bytes("", "", {5, 0, 0, 0, 40, 0, 0, 0, 0, 0, 0});
  // Replaces all 96 string bytes so none of the three fields contains a NUL.
  bytes.replace(0, 96, std::string(32, 'c') + std::string(32, 'q') + std::string(32, 'a'));
  write_file(bytes);
  int count = 0;
  std::vector<CmJob> jobs = cm_fil_to_jobs(path_, 0, count);
  ASSERT_EQ(1, count);
  EXPECT_EQ(std::string(31, 'c'), jobs[0].clientid);
  EXPECT_EQ(std::string(31, 'q'), jobs[0].asgque);
  EXPECT_EQ(std::string(31, 'a'), jobs[0].actque);
  EXPECT_EQ(5, jobs[0].seqno);
  // The cut strings also pass into an obj-faxreq bag unchanged.
  TqxPtr bag = cm_jobs_to_frq(jobs);
  ASSERT_EQ(1, Tqx_Bcount(bag.get()));
  EXPECT_EQ(std::string(31, 'q'), Tqx_Get_Char(Tqx_Bitem(bag.get()), "asgque"));
}

TEST_F(CmJobst, RejectsFilesOfTheWrongSize) {
  int count = 0;
  // 141 is not a multiple of 140, so the file is refused and count becomes -1.
  write_file(std::string(141, '\0'));
  EXPECT_TRUE(cm_fil_to_jobs(path_, 0, count).empty());
  EXPECT_EQ(-1, count);
  write_file("");
  // An empty file is valid: no records and count 0, not -1.
  EXPECT_TRUE(cm_fil_to_jobs(path_, 0, count).empty());
  EXPECT_EQ(0, count);
  // A missing file fails at the size query and gives -1.
  EXPECT_TRUE(cm_fil_to_jobs(path_ + ".missing", 0, count).empty());
  EXPECT_EQ(-1, count);
}

TEST_F(CmJobst, WriteReadsBackAndRefusesLongStrings) {
  CmJob job;
  job.clientid = "carol";
  job.asgque = "*hold";
  job.actque = "tty1";
  job.seqno = 42;
  job.sendtime = -7;
  job.aresult = 1;
  std::FILE* f = std::fopen(path_.c_str(), "wb");
  ASSERT_NE(nullptr, f);
  EXPECT_EQ(0, cm_jobst_write(f, job));
  CmJob too_long = job;
  too_long.asgque = std::string(32, 'q');
  // The refused record writes nothing, so the file holds exactly one record.
  EXPECT_EQ(-1, cm_jobst_write(f, too_long));
  std::fclose(f);

  f = std::fopen(path_.c_str(), "rb");
  ASSERT_NE(nullptr, f);
  CmJob back;
  EXPECT_EQ(0, cm_jobst_read(f, back));
  // The second read finds no further bytes and fails.
  EXPECT_EQ(-1, cm_jobst_read(f, back));
  std::fclose(f);
  EXPECT_EQ("carol", back.clientid);
  EXPECT_EQ("*hold", back.asgque);
  EXPECT_EQ("tty1", back.actque);
  EXPECT_EQ(42, back.seqno);
  // A negative time passes through the little-endian bytes unchanged.
  EXPECT_EQ(-7, back.sendtime);
  EXPECT_EQ(1, back.aresult);
}

TEST(CmJobsSort, Order) {
  auto job = [](const char* que, int32_t send, int32_t pri, int32_t seq, int32_t gseq) {
    CmJob j;
    j.asgque = que;
    j.sendtime = send;
    j.prilevel = pri;
    j.seqno = seq;
    j.gseqno = gseq;
    return j;
  };
  std::vector<CmJob> jobs = {job("*x", 1, 80, 1, 0), job("a", 9, 40, 1, 0), job("a", 5, 40, 3, 0),
                             job("a", 5, 60, 4, 0),  job("a", 5, 40, 2, 9), job("a", 5, 40, 2, 1)};
  // Expected order: "*x" goes last despite sending first. Among send time 5, priority 60 leads,
  // and among priority 40 sequence 2 comes before 3. The two sequence-2 jobs are ordered by group
  // sequence, 1 then 9, and send time 9 follows.
  cm_jobs_sort(jobs);
  std::vector<std::string> order;
  for (const CmJob& j : jobs) {
    order.push_back(j.asgque + ":" + std::to_string(j.sendtime) + ":" + std::to_string(j.prilevel) +
                    ":" + std::to_string(j.seqno) + ":" + std::to_string(j.gseqno));
  }
  EXPECT_EQ((std::vector<std::string>{"a:5:60:4:0", "a:5:40:2:1", "a:5:40:2:9", "a:5:40:3:0",
                                      "a:9:40:1:0", "*x:1:80:1:0"}),
            order);
}

TEST(CmJobFaxreq, RoundTripThroughObjects) {
  CmJob job;
  job.clientid = "dave";
  job.asgque = "fax";
  job.seqno = 8;
  job.gseqno = 2;
  job.submittime = 100;
  job.sendtime = 50;
  job.prilevel = 80;
  job.numatts = 3;
  job.aresult = 31;
  // Two identical jobs, so the test also sees that both entries come out.
  TqxPtr bag = cm_jobs_to_frq(std::vector<CmJob>{job, job});
  ASSERT_EQ(2, Tqx_Bcount(bag.get()));
  EXPECT_STREQ("dave", Tqx_Get_Char(Tqx_Bnthid(bag.get(), 0), "clientid"));
  EXPECT_EQ(80, Tqx_Get_Word(Tqx_Bnthid(bag.get(), 1), "prilevel"));
  int count = 0;
  std::vector<CmJob> back = cm_frq_to_jobs(bag.get(), 60, count);
  ASSERT_EQ(2, count);
  EXPECT_EQ("dave", back[0].clientid);
  EXPECT_EQ("fax", back[0].asgque);
  // cm_frq_to_jobs raises the send time 50 to now, 60, while the submit time stays 100.
  EXPECT_EQ(60, back[0].sendtime);
  EXPECT_EQ(100, back[0].submittime);
  EXPECT_EQ(3, back[1].numatts);
  EXPECT_EQ(31, back[1].aresult);
}

}  // namespace
