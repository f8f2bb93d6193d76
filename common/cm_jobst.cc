/*
 * Converts job status records between three forms: the fixed 140-byte little-endian file record,
 * the CmJob struct and obj-faxreq objects in a Tqx bag. The byte layout is driven by two tables of
 * member pointers, so write and read walk the same offsets in the same order. cm_fil_to_jobs reads
 * a whole file with cm_jobst_read, and cm_frq_to_jobs converts a bag with cm_fr_to_job; both end
 * with cm_jobs_sort. cm_jobs_to_frq goes the other way through cm_job_to_fr.
 */
#include "common/cm_jobst.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <tuple>

namespace {

// Bytes reserved for each string field; a stored string keeps at least one NUL inside them, so 31
// characters is the longest.
constexpr std::size_t kStrSize = 32;

using Record = std::array<unsigned char, CM_JOBST_SIZE>;

// The integer members in file order, from offset 96.
constexpr int32_t CmJob::*kInts[] = {
    &CmJob::seqno,     &CmJob::gseqno,  &CmJob::submittime, &CmJob::sendtime,
    &CmJob::prilevel,  &CmJob::nummems, &CmJob::numqueued,  &CmJob::numsent,
    &CmJob::numfailed, &CmJob::numatts, &CmJob::aresult,
};
// The string members sit at offsets 0, 32 and 64 in this order; reordering either table moves
// fields in the file.
constexpr std::string CmJob::*kStrs[] = {&CmJob::clientid, &CmJob::asgque, &CmJob::actque};
constexpr std::size_t kIntOffset = std::size(kStrs) * kStrSize;
// 3 * 32 + 11 * 4 = 140, so adding or dropping a member in either table without changing
// CM_JOBST_SIZE stops the build.
static_assert(kIntOffset + std::size(kInts) * 4 == CM_JOBST_SIZE);

// Stores v low byte first whatever the host order: 258 becomes 02 01 00 00 and -1 becomes FF FF FF
// FF.
void put_le32(unsigned char* p, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(u >> (8 * i));
}

int32_t get_le32(const unsigned char* p) {
  uint32_t u = 0;
  // Reassembles the bytes low byte first; the final cast wraps values of 2^31 and up to negatives,
  // so FF FF FF FF reads back as -1.
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(p[i]) << (8 * i);
  return static_cast<int32_t>(u);
}

// Deleter that lets a unique_ptr close the stream on every return path of cm_fil_to_jobs.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// The text of a faxreq string field, "" when empty.
std::string text_of(const TqxObj* obj, const char* field) {
  const char* v = Tqx_Get_Char(obj, field);
  return v != nullptr ? v : "";
}

}  // namespace

int cm_jobst_write(std::FILE* stream, const CmJob& record) {
  // Zero-filled, so each string is padded with NULs up to its 32 bytes.
  Record bytes{};
  for (std::size_t i = 0; i < std::size(kStrs); ++i) {
    const std::string& s = record.*kStrs[i];
    // A 32-character string would leave no NUL; the record is refused before anything is written,
    // so the stream never gets a partial record.
    if (s.size() >= kStrSize) return -1;
    std::memcpy(bytes.data() + i * kStrSize, s.data(), s.size());
  }
  for (std::size_t i = 0; i < std::size(kInts); ++i) {
    put_le32(bytes.data() + kIntOffset + 4 * i, record.*kInts[i]);
  }
  return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size() ? 0 : -1;
}

int cm_jobst_read(std::FILE* stream, CmJob& record) {
  Record bytes{};
  // On a short read the record is left untouched, since fields are only assigned after all 140
  // bytes arrived.
  if (std::fread(bytes.data(), 1, bytes.size(), stream) != bytes.size()) return -1;
  for (std::size_t i = 0; i < std::size(kStrs); ++i) {
    // At most 31 characters, so that a record without a NUL still fits the
    // object's string fields.
    const char* p = reinterpret_cast<const char*>(bytes.data() + i * kStrSize);
    record.*kStrs[i] = std::string(p, strnlen(p, kStrSize - 1));
  }
  for (std::size_t i = 0; i < std::size(kInts); ++i) {
    record.*kInts[i] = get_le32(bytes.data() + kIntOffset + 4 * i);
  }
  return 0;
}

void cm_fr_to_job(const TqxObj* faxreq, CmJob& record, int32_t now) {
  record.clientid = text_of(faxreq, "clientid");
  record.asgque = text_of(faxreq, "asgque");
  record.actque = text_of(faxreq, "actque");
  record.seqno = Tqx_Get_Long(faxreq, "seqno");
  record.gseqno = Tqx_Get_Long(faxreq, "gseqno");
  record.submittime = Tqx_Get_Time(faxreq, "submittime");
  // A send time already past is moved up to now: a stored 50 with now 60 gives 60.
  record.sendtime = std::max(Tqx_Get_Time(faxreq, "sendtime"), now);
  record.prilevel = Tqx_Get_Word(faxreq, "prilevel");
  record.nummems = Tqx_Get_Word(faxreq, "nummems");
  record.numqueued = Tqx_Get_Word(faxreq, "numqueued");
  record.numsent = Tqx_Get_Word(faxreq, "numsent");
  record.numfailed = Tqx_Get_Word(faxreq, "numfailed");
  record.numatts = Tqx_Get_Word(faxreq, "numatts");
  record.aresult = Tqx_Get_Word(faxreq, "aresult");
}

TqxPtr cm_job_to_fr(const CmJob& record) {
  TqxPtr fr(Tqx_Build_Obj("obj-faxreq"));
  if (!fr) return nullptr;
  TqxObj* f = fr.get();
  // The && chain stops at the first setter that does not return 0, and the partly filled object is
  // then not returned.
  const bool ok = Tqx_Set_Char(f, "clientid", record.clientid.c_str()) == 0 &&
                  Tqx_Set_Char(f, "asgque", record.asgque.c_str()) == 0 &&
                  Tqx_Set_Char(f, "actque", record.actque.c_str()) == 0 &&
                  Tqx_Set_Long(f, "seqno", record.seqno) == 0 &&
                  Tqx_Set_Long(f, "gseqno", record.gseqno) == 0 &&
                  Tqx_Set_Time(f, "submittime", record.submittime) == 0 &&
                  Tqx_Set_Time(f, "sendtime", record.sendtime) == 0 &&
                  Tqx_Set_Word(f, "prilevel", record.prilevel) == 0 &&
                  Tqx_Set_Word(f, "nummems", record.nummems) == 0 &&
                  Tqx_Set_Word(f, "numqueued", record.numqueued) == 0 &&
                  Tqx_Set_Word(f, "numsent", record.numsent) == 0 &&
                  Tqx_Set_Word(f, "numfailed", record.numfailed) == 0 &&
                  Tqx_Set_Word(f, "numatts", record.numatts) == 0 &&
                  Tqx_Set_Word(f, "aresult", record.aresult) == 0;
  return ok ? std::move(fr) : nullptr;
}

void cm_jobs_sort(std::vector<CmJob>& jobs) {
  auto key = [](const CmJob& j) {
    // Tuples compare member by member: false sorts before true, so starred queues go last; the
    // priority is negated as a 64-bit value so higher levels come first and negating INT32_MIN
    // cannot overflow.
    return std::make_tuple(!j.asgque.empty() && j.asgque[0] == '*', j.sendtime,
                           -int64_t{j.prilevel}, j.seqno, j.gseqno);
  };
  // stable_sort keeps records with equal keys in their input order.
  std::stable_sort(jobs.begin(), jobs.end(),
                   [&](const CmJob& a, const CmJob& b) { return key(a) < key(b); });
}

std::vector<CmJob> cm_fil_to_jobs(const std::string& path, int32_t now, int& count) {
  // Set first so that every early return reports -1.
  count = -1;
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  // An empty file passes here (0 % 140 is 0) and yields no records with count 0.
  if (ec || size % CM_JOBST_SIZE != 0) return {};
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return {};
  // One default record per 140 bytes; if the file shrinks after its size was taken, a short read
  // below discards everything.
  std::vector<CmJob> jobs(size / CM_JOBST_SIZE);
  for (CmJob& job : jobs) {
    if (cm_jobst_read(file.get(), job) != 0) return {};
  }
  // Sorting comes before raising send times, so overdue jobs keep the order of their original
  // times: send times 2000 and 5000 with now 3000 sort as 2000 then 5000 and become 3000 and 5000.
  cm_jobs_sort(jobs);
  for (CmJob& job : jobs) job.sendtime = std::max(job.sendtime, now);
  count = static_cast<int>(jobs.size());
  return jobs;
}

std::vector<CmJob> cm_frq_to_jobs(const TqxObj* bag, int32_t now, int& count) {
  std::vector<CmJob> jobs;
  for (TqxObj* item : TqxItems(bag)) {
    // cm_fr_to_job has already raised overdue send times to now before the sort, so here overdue
    // jobs tie on send time and fall back to priority and sequence numbers.
    cm_fr_to_job(item, jobs.emplace_back(), now);
  }
  cm_jobs_sort(jobs);
  // count is never -1 on this path.
  count = static_cast<int>(jobs.size());
  return jobs;
}

TqxPtr cm_jobs_to_frq(std::span<const CmJob> jobs) {
  TqxPtr bag;
  for (const CmJob& job : jobs) {
    TqxPtr fr = cm_job_to_fr(job);
    // A record whose object cannot be built is skipped, so the bag can hold fewer entries than
    // jobs.
    if (!fr) continue;
    TqxObj* node = Tqx_Bnew(fr.get());
    if (node == nullptr) continue;
    // Ownership passes to the bag node only once Tqx_Bnew succeeded; until then fr still owns the
    // object.
    fr.release();
    // Tqx_Bappend receives the current head and its return value becomes the new head; with no
    // jobs bag stays null.
    bag.reset(Tqx_Bappend(bag.release(), node));
  }
  return bag;
}
