// Reading the request logs page by page, finding outbound entries by request
// id, groups and their members, and marking entries deleted.

#include "sim/reqlog.h"

#include <algorithm>

#include "common/cm_ltag.h"
#include "common/cm_reqid.h"
#include "object/enum_values.h"
#include "util/kut_string.h"

namespace {

int32_t seqno_of(const TqxPtr& entry) { return Tqx_Get_Long(entry.get(), "seqno"); }

// The first position whose sequence number is not below key.
SimObjs::const_iterator lower(const SimObjs& log, int32_t key) {
  // partition_point needs the log in ascending seqno order. Example: with seqnos 3,5,5,8, lower(5)
  // is the first 5 and upper(5) is the 8.
  return std::partition_point(log.begin(), log.end(), [key](const TqxPtr& e) { return seqno_of(e) < key; });
}

// The first position whose sequence number is above key.
SimObjs::const_iterator upper(const SimObjs& log, int32_t key) {
  return std::partition_point(log.begin(), log.end(), [key](const TqxPtr& e) { return seqno_of(e) <= key; });
}

bool same_user(const char* a, const std::string& b) { return Kut_strccmp(CmText{a}, b) == 0; }

}  // namespace

int sim_log_read(const SimObjs& log, const SimLogRead& read, const std::function<bool(const TqxObj*)>& keep,
                 std::vector<const TqxObj*>& out, std::string& err) {
  out.clear();
  // num at or below 0 gives an empty result, and a num of 5000 gives at most 1000 entries.
  const std::size_t limit = static_cast<std::size_t>(std::clamp(read.num, 0, SIM_LOG_READ_MAX));
  auto forwards = [&](SimObjs::const_iterator from, SimObjs::const_iterator to) {
    for (auto it = from; it != to && out.size() < limit; ++it) {
      if (keep(it->get())) out.push_back(it->get());
    }
  };
  // Steps from end towards begin, so the output runs from newest to oldest.
  auto backwards = [&](SimObjs::const_iterator end) {
    for (auto it = end; it != log.begin() && out.size() < limit;) {
      --it;
      if (keep(it->get())) out.push_back(it->get());
    }
  };
  switch (read.rcmd) {
    case kPbcFirst: forwards(log.begin(), log.end()); return 0;
    case kPbcLast: backwards(log.end()); return 0;
    // With seqnos 3,5,5,8 and key 5: next gives 8, prev gives 3, and both equal and gteq start at
    // the first 5.
    case kPbcNext: forwards(upper(log, read.key), log.end()); return 0;
    case kPbcPrev: backwards(lower(log, read.key)); return 0;
    case kPbcEqual: forwards(lower(log, read.key), upper(log, read.key)); return 0;
    case kPbcGteq: forwards(lower(log, read.key), log.end()); return 0;
    // out is left empty for an unknown command.
    default:
      err = std::string("Read command ") + Tqx_Enum_To_Str(read.rcmd) + " is not served";
      return -1;
  }
}

TqxPtr sim_log_copies(const std::vector<const TqxObj*>& entries) {
  TqxBagTail bag;
  // Each entry is copied, wrapped by Tqx_Bnew and appended in order. take() hands the bag to the
  // returned pointer.
  for (const TqxObj* e : entries) bag.append(Tqx_Bnew(Tqx_Copy_Obj(e)));
  return TqxPtr(bag.take());
}

bool sim_log_allowed(const SimState& st, const TqxObj* entry) {
  return same_user(Tqx_Get_Char(entry, "clientid"), st.caller) || sim_caller_is_admin(st);
}

bool sim_olog_is_group(const TqxObj* entry) { return Tqx_Get_Enum(entry, "reqtype") == kReqGroup; }

bool sim_olog_deleted(const TqxObj* entry) { return cm_ltag_get(Tqx_Get_List(entry, "ltags"), "deleted") != nullptr; }

void sim_olog_mark_deleted(TqxObj* entry, const std::string& by) {
  TqxPtr tags = Tqx_Take_List(entry, "ltags");
  // The list is taken out, released to cm_ltag_add, and the list it returns is set back. An empty
  // name is recorded as "unknown".
  TqxObj* bag = cm_ltag_add(tags.release(), "deleted", by.empty() ? "unknown" : by, true);
  Tqx_Set_List(entry, "ltags", TqxPtr(bag));
}

bool sim_olog_queued(const TqxObj* entry) { return Tqx_Get_Bool(entry, "done") != 1 && !sim_olog_deleted(entry); }

SimJobQueue sim_job_queue(const SimState& st) {
  SimJobQueue queue;
  for (const TqxPtr& e : st.olog) {
    if (!sim_olog_queued(e.get())) continue;
    (sim_olog_is_group(e.get()) ? queue.groups : queue.jobs).push_back(e.get());
  }
  return queue;
}

TqxObj* sim_olog_find(const SimState& st, const TqxObj* reqid) {
  const int32_t seqno = Tqx_Get_Long(reqid, "seqno");
  const int32_t memno = Tqx_Get_Word(reqid, "memno");
  const bool group = Tqx_Get_Enum(reqid, "reqtype") == kReqGroup;
  const std::string appref = sim_text(reqid, "appref");
  const std::string client = sim_text(reqid, "clientid");
  for (const TqxPtr& e : st.olog) {
    const TqxObj* entry = e.get();
    if (sim_olog_deleted(entry)) continue;
    bool hit = false;
    // Checked in this order: member, application reference, group, plain request. Example: a
    // req-group id with seqno 7 and memno 2 finds the member with gseqno 7 and memno 2; with memno
    // 0 it finds the group entry with gseqno 7. The first match in log order wins.
    if (group && memno > 0) {
      hit = !sim_olog_is_group(entry) && Tqx_Get_Long(entry, "gseqno") == seqno &&
            Tqx_Get_Word(entry, "memno") == memno;
    } else if (!appref.empty()) {
      hit = sim_olog_is_group(entry) == group && sim_text(entry, "appref") == appref &&
            (client.empty() || same_user(Tqx_Get_Char(entry, "clientid"), client));
    } else if (group) {
      hit = sim_olog_is_group(entry) && Tqx_Get_Long(entry, "gseqno") == seqno;
    } else {
      hit = !sim_olog_is_group(entry) && seqno_of(e) == seqno;
    }
    if (hit) return e.get();
  }
  return nullptr;
}

std::vector<TqxObj*> sim_olog_members(const SimState& st, int32_t gseqno) {
  std::vector<TqxObj*> members;
  for (const TqxPtr& e : st.olog) {
    const TqxObj* entry = e.get();
    // Done and deleted members are included, since only type, member number and group number are
    // checked.
    if (!sim_olog_is_group(entry) && Tqx_Get_Word(entry, "memno") > 0 && Tqx_Get_Long(entry, "gseqno") == gseqno) {
      members.push_back(e.get());
    }
  }
  return members;
}

void sim_olog_count_members(const SimState& st, TqxObj* group) {
  int32_t queued = 0, sent = 0, failed = 0;
  for (const TqxObj* m : sim_olog_members(st, Tqx_Get_Long(group, "gseqno"))) {
    // Any member whose done flag is not 1 counts as queued. Example: one waiting member, one done
    // with NORMAL and one done with CANCEL give 1, 1 and 1, and done stays 0.
    if (Tqx_Get_Bool(m, "done") != 1) {
      ++queued;
    } else if (Tqx_Get_Word(m, "rresult") == SIM_RRES_NORMAL) {
      ++sent;
    } else {
      ++failed;
    }
  }
  Tqx_Set_Word(group, "numqueued", queued);
  Tqx_Set_Word(group, "numsent", sent);
  Tqx_Set_Word(group, "numfailed", failed);
  Tqx_Set_Bool(group, "done", queued == 0 ? 1 : 0);
}
