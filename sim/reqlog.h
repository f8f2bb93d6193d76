// The request logs of the simulated server: the inbound log (received faxes,
// obj-faxinfo) and the outbound log (fax requests, obj-faxreq), which is also
// the server's one job queue: an entry neither done nor deleted is queued.
//
// Both logs are kept in ascending order of their sequence numbers, so that a
// read starting from a number finds its place by binary search however long
// the log grows. A group request is an outbound entry of type req-group whose
// sequence number is also its group number (gseqno); its members are ordinary
// requests carrying the group number and a member number above 0.
//
// Nothing is ever removed: an entry is marked deleted, and the reads leave
// such entries out unless they ask for all.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sim/state.h"

// Results of a request (rresult) and of an attempt (aresult) that the server
// sets, as the code tables name them (cm_rresult_to_str, cm_aresult_to_str).
constexpr int32_t SIM_RRES_NORMAL = 1000;     // NORMAL
constexpr int32_t SIM_RRES_CANCEL = 1004;     // CANCEL
constexpr int32_t SIM_RRES_QUEUED = 1007;     // QUEUED
constexpr int32_t SIM_RRES_SENDING = 1009;    // SNDING
constexpr int32_t SIM_ARES_CANCEL_IDLE = 2;   // CANCEL: cancelled while waiting
constexpr int32_t SIM_ARES_CANCEL_SEND = 3;   // CANCEL: cancelled while sending
constexpr int32_t SIM_ARES_MODIFY_IDLE = 24;  // MODIFY: modified while waiting

// Where a read starts and how many entries it gives.
struct SimLogRead {
  int32_t rcmd = -1;  // pbc-first, pbc-last, pbc-next, pbc-prev, pbc-equal or pbc-gteq
  int32_t key = 0;    // the sequence number next, prev, equal and gteq start from
  int32_t num = 0;    // at most this many entries
};

// The entries of log that keep accepts, in reading order: pbc-first from
// the oldest on, pbc-last from the newest back, pbc-next after key, pbc-prev
// before key going back, pbc-equal those numbered key, pbc-gteq from key on.
// At most read.num entries (and never more than SIM_LOG_READ_MAX). 0, or -1
// with a message for a read command that is not served.
constexpr int32_t SIM_LOG_READ_MAX = 1000;
int sim_log_read(const SimObjs& log, const SimLogRead& read, const std::function<bool(const TqxObj*)>& keep,
                 std::vector<const TqxObj*>& out, std::string& err);

// A new bag holding copies of the entries, in order (null when there are none).
TqxPtr sim_log_copies(const std::vector<const TqxObj*>& entries);

// True when the caller may see and change entries of user: an administrator
// any, everybody else only their own.
bool sim_log_allowed(const SimState& st, const TqxObj* entry);

// Outbound entries.

bool sim_olog_is_group(const TqxObj* entry);
// Marked deleted (by a local tag "deleted" naming who deleted it).
bool sim_olog_deleted(const TqxObj* entry);
void sim_olog_mark_deleted(TqxObj* entry, const std::string& by);
// Still queued: neither done nor deleted.
bool sim_olog_queued(const TqxObj* entry);

// The job queue: the queued entries of the outbound log, in log order. The
// requests (group members among them) are its jobs; the group entries are
// the groups that still have members to send.
struct SimJobQueue {
  std::vector<const TqxObj*> jobs;
  std::vector<const TqxObj*> groups;
};
SimJobQueue sim_job_queue(const SimState& st);

// The live (not deleted) entry that a request id names: a group member
// (req-group and a member number), a group (req-group), a request known by
// its application reference (and client id when the id has one), or a request
// by its number. Null when there is none.
TqxObj* sim_olog_find(const SimState& st, const TqxObj* reqid);

// The members of group gseqno, in the order of their member numbers as the
// log holds them.
std::vector<TqxObj*> sim_olog_members(const SimState& st, int32_t gseqno);

// Brings a group's counts (queued, sent, failed) and its done flag in line
// with its members.
void sim_olog_count_members(const SimState& st, TqxObj* group);
