/*
 * Renders server-info and server-state objects as fixed-column text. srv_state_text is the entry
 * point: it reads the server's time once and passes it down, so every "ready" count and "NOW" mark
 * uses the server's clock. Mask bits choose the sections, and each section is emitted only when
 * its list is present. Jobs and queues are matched to destinations by name through Kut_strccmp,
 * and class members are wrapped onto indented lines.
 */
#include "admin/srv_view.h"

#include <cstdio>
#include <vector>

#include "admin/nl_node.h"
#include "common/cm_codes.h"
#include "common/cm_text.h"
#include "object/enum_values.h"
#include "util/kut_string.h"

namespace {

std::string fmt(const char* format, auto... args) {
  char buf[512];
  // Lines longer than 511 characters are cut by snprintf. The arguments are passed through C
  // varargs, so callers pass c_str().
  std::snprintf(buf, sizeof buf, format, args...);
  return buf;
}

std::string or_none(const TqxObj* obj, const char* field) {
  const std::string v = srv_text(obj, field);
  return v.empty() ? "<none>" : v;
}

// Only a value of exactly 1 prints "yes"; any other value prints "no".
const char* yes_no(const TqxObj* obj, const char* field) { return Tqx_Get_Bool(obj, field) == 1 ? "yes" : "no"; }

// The server states of obj-srvi and obj-state, by value.
const char* state_name(int32_t state, const char* other) {
  switch (state) {
    case 0: return "stopped";
    case 1: return "initializing";
    case 2: return "stopping";
    case 3: return "running";
    default: return other;
  }
}

// How many jobs of the list wait for the destination, and how many of them
// are due by the server's time.
struct JobCount {
  int jobs = 0;
  int ready = 0;
};

// With now=1000, two matching jobs with sendtime 900 and 1100 give jobs 2 and ready 1.
JobCount count_jobs(const TqxObj* jobs, std::string_view dest, int32_t now) {
  JobCount n;
  for (const TqxObj* job : TqxItems(jobs)) {
    if (Kut_strccmp(CmText{Tqx_Get_Char(job, "asgque")}, dest) != 0) continue;
    ++n.jobs;
    if (Tqx_Get_Time(job, "sendtime") <= now) ++n.ready;
  }
  return n;
}

const TqxObj* find_queue(const TqxObj* queues, std::string_view name) {
  for (const TqxObj* q : TqxItems(queues)) {
    // The first queue with a matching name wins; nullptr when none matches.
    if (Kut_strccmp(CmText{Tqx_Get_Char(q, "qname")}, name) == 0) return q;
  }
  return nullptr;
}

std::string destinations(const TqxObj* state, int32_t now) {
  const TqxObj* queues = Tqx_Get_List(state, "queuelist");
  const TqxObj* jobs = Tqx_Get_List(state, "freqlist");
  std::string out =
      "\nDevice        Jobs  Ready  Acc  Ena  Snd  Rcv  FIM   Inbox     Port\n"
      "------------  ----  -----  ---  ---  ---  ---  ----  --------  ----------\n";
  for (const TqxObj* dev : TqxItems(Tqx_Get_List(state, "devlist"))) {
    const std::string name = srv_text(dev, "destname");
    const JobCount n = count_jobs(jobs, name, now);
    const TqxObj* queue = find_queue(queues, name);
    // A device with no queue of its name shows "no" for accepting.
    const char* accepting = queue != nullptr ? yes_no(queue, "accepting") : "no";
    // Enabled takes precedence; otherwise a set tmpdwn shows "dwn".
    const char* enabled = Tqx_Get_Bool(dev, "enabled") == 1 ? "yes" : Tqx_Get_Bool(dev, "tmpdwn") == 1 ? "dwn" : "no";
    const std::string inbox = (Tqx_Get_Word(dev, "fimflags") & 2) != 0 ? or_none(dev, "inbox") : "N/A";
    out += fmt("%-12s  %4d  %5d  %-3s  %-3s  %-3s  %-3s  %-4s  %-8s  %s\n", name.c_str(), n.jobs, n.ready, accepting,
               enabled, yes_no(dev, "sending"), yes_no(dev, "recving"), srv_text(dev, "fim").c_str(), inbox.c_str(),
               or_none(dev, "device").c_str());
  }
  // The class heading is added lazily, so no heading appears when there is no class queue.
  bool header = false;
  for (const TqxObj* q : TqxItems(queues)) {
    if (Tqx_Get_Enum(q, "qtype") != kQueClass) continue;
    if (!header) {
      out +=
          "\nClass         Jobs  Ready  Acc  Snd  Members\n"
          "------------  ----  -----  ---  ---  -------\n";
      header = true;
    }
    const std::string name = srv_text(q, "qname");
    const JobCount n = count_jobs(jobs, name, now);
    out += fmt("%-12s  %4d  %5d  %-3s  %-3s  ", name.c_str(), n.jobs, n.ready, yes_no(q, "accepting"),
               yes_no(q, "sending"));
    out += srv_class_members(q);
    if (const std::string reason = srv_text(q, "areason"); !reason.empty()) out += " [" + reason + "]";
    out += "\n";
  }
  return out;
}

std::string devices(const TqxObj* state) {
  std::string out =
      "\nDevice      Comments              State\n"
      "----------  --------------------  -----\n";
  for (const TqxObj* dev : TqxItems(Tqx_Get_List(state, "devlist"))) {
    if ((Tqx_Get_Word(dev, "fimflags") & 128) != 0) continue;
    std::string devstate = srv_text(dev, "devstate");
    if (const std::string reason = srv_text(dev, "ereason"); !reason.empty()) devstate += " [" + reason + "]";
    // The precision in %-10.10s and %-20.20s truncates long names and comments to keep the columns
    // aligned.
    out += fmt("%-10.10s  %-20.20s  %s\n", srv_text(dev, "destname").c_str(), or_none(dev, "destdesc").c_str(),
               devstate.c_str());
  }
  return out;
}

// An empty line between entries of different destinations.
void separate(std::string& out, std::string& last, const TqxObj* entry, bool first) {
  const std::string dest = srv_text(entry, "asgque");
  // A blank line appears only where asgque differs from the previous entry, so destinations A, A,
  // B, A give blank lines before B and before the last A.
  if (!first && dest != last) out += "\n";
  last = dest;
}

std::string jobs_text(const TqxObj* state, int32_t now, int langid) {
  std::string out =
      "\nJob Num  Dest      User       Submitted    Scheduled   Att  Pri  Result  Group\n"
      "-------  --------  --------  -----------  -----------  ---  ---  ------  -----\n";
  std::string last;
  bool first = true;
  for (const TqxObj* job : TqxItems(Tqx_Get_List(state, "freqlist"))) {
    separate(out, last, job, first);
    first = false;
    const int32_t send = Tqx_Get_Time(job, "sendtime");
    // "NOW" is padded to the 11-character width of the Scheduled column.
    const std::string scheduled = send <= now ? "    NOW    " : cm_lang_tmstr(langid, send);
    // The std::string temporaries live until the end of the full expression, so their c_str()
    // stays valid during the fmt call.
    out += fmt("%-7d  %-8.8s  %-8.8s  %s  %s  %3d  %3.3s  %s", Tqx_Get_Long(job, "seqno"),
               srv_text(job, "asgque").c_str(), srv_text(job, "clientid").c_str(),
               cm_lang_tmstr(langid, Tqx_Get_Time(job, "submittime")).c_str(), scheduled.c_str(),
               Tqx_Get_Word(job, "numatts"), std::string(cm_prior_to_str(Tqx_Get_Word(job, "prilevel"))).c_str(),
               std::string(cm_aresult_to_str(Tqx_Get_Word(job, "aresult"))).c_str());
    // The group number is appended only when it is positive.
    if (const int32_t group = Tqx_Get_Long(job, "gseqno"); group > 0) out += fmt("  %d", group);
    out += "\n";
  }
  return out;
}

std::string groups_text(const TqxObj* state, int langid) {
  std::string out =
      "\nGrp Num   Dest      User       Submitted   Pri   Mems    Pend    Sent    Fail\n"
      "--------  --------  --------  -----------  ---  ------  ------  ------  ------\n";
  std::string last;
  bool first = true;
  for (const TqxObj* group : TqxItems(Tqx_Get_List(state, "grplist"))) {
    separate(out, last, group, first);
    first = false;
    out += fmt("g-%-d  %-8.8s  %-8.8s  %s  %3.3s  %6d  %6d  %6d  %6d\n", Tqx_Get_Long(group, "gseqno"),
               srv_text(group, "asgque").c_str(), srv_text(group, "clientid").c_str(),
               cm_lang_tmstr(langid, Tqx_Get_Time(group, "submittime")).c_str(),
               std::string(cm_prior_to_str(Tqx_Get_Word(group, "prilevel"))).c_str(), Tqx_Get_Word(group, "nummems"),
               Tqx_Get_Word(group, "numqueued"), Tqx_Get_Word(group, "numsent"), Tqx_Get_Word(group, "numfailed"));
  }
  return out;
}

}  // namespace

std::string srv_text(const TqxObj* obj, const char* field) { return std::string(CmText{Tqx_Get_Char(obj, field)}); }

std::string srv_info_text(const TqxObj* info) {
  // A time of -1 marks an unset field and prints as "N/A".
  auto when = [info](const char* field) {
    const int32_t t = Tqx_Get_Time(info, field);
    return t == -1 ? std::string("N/A") : nl_time_text(t);
  };
  std::string out;
  out += "server hostname     : " + srv_text(info, "hostname") + "\n";
  out += std::string("server state        : ") + state_name(Tqx_Get_Word(info, "state"), "not running") + "\n";
  out += "server startup time : " + when("startup") + "\n";
  out += "server current time : " + when("schedtime") + "\n";
  out += "server version      : " + or_none(info, "version") + "\n";
  out += "server buildno      : " + or_none(info, "build") + "\n";
  out += "server build info   : " + or_none(info, "bldinfo") + "\n";
  out += "server run info     : " + or_none(info, "runinfo") + "\n";
  return out;
}

std::string srv_class_members(const TqxObj* queue) {
  constexpr std::size_t kIndent = 35;
  constexpr std::size_t kLimit = 79;
  std::string out;
  std::size_t width = kIndent;
  bool first = true;
  for (const TqxObj* member : TqxItems(Tqx_Get_List(queue, "members"))) {
    const std::string name = srv_text(member, "dname");
    // The first name always goes on the current line. Later names wrap when the width would reach
    // 79: at width 70, "tty10" makes 76 and stays, then "tty11" would make 82, so it starts a new
    // line indented 35 spaces and width becomes 40.
    if (first) {
      out += name;
      width += name.size();
    } else if (width + 1 + name.size() >= kLimit) {
      out += ",\n" + std::string(kIndent, ' ') + name;
      width = kIndent + name.size();
    } else {
      out += "," + name;
      width += 1 + name.size();
    }
    first = false;
  }
  return out;
}

std::string srv_state_text(const TqxObj* state, int mask, std::string_view servhost, int langid) {
  // The server's current time serves as "now" for every section below.
  const int32_t now = Tqx_Get_Time(state, "schedtime");
  std::string out = "Server name    : " + std::string(servhost) + "\n";
  // The startup line is left out when the time is -1.
  if (const int32_t startup = Tqx_Get_Time(state, "startup"); startup != -1) {
    out += "Server started : " + nl_time_text(startup) + "\n";
  }
  out += "Server time    : " + nl_time_text(now) + "\n";
  out += std::string("Server state   : ") + state_name(Tqx_Get_Word(state, "state"), "unknown") + "\n";
  if ((mask & SRV_STATE_DEFQ) != 0) out += "\nDefault queue  : " + or_none(state, "defq") + "\n";
  if ((mask & SRV_STATE_QUEUES) != 0 && Tqx_Get_List(state, "queuelist") != nullptr) out += destinations(state, now);
  if ((mask & SRV_STATE_DEVICES) != 0 && Tqx_Get_List(state, "devlist") != nullptr) out += devices(state);
  if ((mask & SRV_STATE_JOBS) != 0 && Tqx_Get_List(state, "freqlist") != nullptr) out += jobs_text(state, now, langid);
  // The groups section depends on mask exceeding 15 rather than on one named bit.
  if (mask > 15 && Tqx_Get_List(state, "grplist") != nullptr) out += groups_text(state, langid);
  return out;
}
