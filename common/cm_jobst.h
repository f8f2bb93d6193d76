// The job status record: the fixed 140-byte record in which the server hands
// the client a snapshot of its request queue.
//
// File layout (offsets in bytes; strings NUL-padded, at most 31 characters;
// integers 32-bit little-endian): 0 client id (32), 32 assigned queue (32),
// 64 active queue (32, empty when unset), then at 96 to 136 the sequence
// number, group sequence number, submit time, send time, priority level,
// number of members, number queued, number sent, number failed, number of
// attachments and attempt result. A job status file is a plain sequence of
// such records with no header.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "object/tqx.h"

constexpr std::size_t CM_JOBST_SIZE = 140;

// One record, in host order. Each member carries the obj-faxreq field of the
// same name.
struct CmJob {
  std::string clientid;
  std::string asgque;
  std::string actque;
  int32_t seqno = 0;
  int32_t gseqno = 0;
  int32_t submittime = 0;
  int32_t sendtime = 0;
  int32_t prilevel = 0;
  int32_t nummems = 0;
  int32_t numqueued = 0;
  int32_t numsent = 0;
  int32_t numfailed = 0;
  int32_t numatts = 0;
  int32_t aresult = 0;
};

// Writes the record's 140 bytes in file order. 0, or -1 when a string is
// longer than 31 characters or the write fails.
int cm_jobst_write(std::FILE* stream, const CmJob& record);

// Reads 140 bytes into record. 0, or -1 on a short read.
int cm_jobst_read(std::FILE* stream, CmJob& record);

// A record filled from an obj-faxreq; a send time earlier than now is raised
// to now.
void cm_fr_to_job(const TqxObj* faxreq, CmJob& record, int32_t now);

// A new obj-faxreq with the record's fields, or null.
TqxPtr cm_job_to_fr(const CmJob& record);

// Reads a whole job status file, sorts the records (cm_jobs_sort) and raises
// every send time earlier than now to now. count is the number of records, or
// -1 (and the result empty) when the file is missing, its size is not a
// multiple of 140 or it cannot be read whole.
std::vector<CmJob> cm_fil_to_jobs(const std::string& path, int32_t now, int& count);

// The records of a bag of obj-faxreq (cm_fr_to_job with now), sorted.
std::vector<CmJob> cm_frq_to_jobs(const TqxObj* bag, int32_t now, int& count);

// A bag of obj-faxreq in array order; null for an empty array.
TqxPtr cm_jobs_to_frq(std::span<const CmJob> jobs);

// Sorts records: those whose assigned queue begins with "*" after all others;
// then by ascending send time, descending priority level, ascending sequence
// number and ascending group sequence number.
void cm_jobs_sort(std::vector<CmJob>& jobs);
