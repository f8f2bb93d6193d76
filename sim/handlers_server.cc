// Server operations: start and stop the scheduler (the change takes the
// scheduler's delay), the running check, information, daemons, state with
// its job status file, diagnostic dumps, debug levels, directory listings
// and communication ports.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/cm_jobst.h"
#include "common/cm_path.h"
#include "object/adm_codes.h"
#include "sim/dirlist.h"
#include "sim/discovery.h"
#include "sim/handlers.h"
#include "sim/reqlog.h"
#include "sim/srvlog.h"
#include "util/errno_text.h"
#include "util/kut_env.h"
#include "util/kut_path.h"
#include "util/kut_string.h"

namespace {

// The server's daemons: the bit of the debug mask that names each, its name
// and what it does. The first eight are read by their position.
struct Daemon {
  // A single power of two, so srv_set_debug tests it against a request mask with one AND. The
  // value 32768 also marks the admin server, which srv_list reports as running whether or not the
  // scheduler runs.
  int32_t bit;
  const char* name;
  const char* does;
};
// The order is part of the protocol. srv_get_debug takes a position 0..7 into this table, and
// srv_list replies in this order: position 6 is fax, 7 is smp, 8 is adm. The first eight bits sum
// to 255; adding 32768 gives 33023, which names every daemon except fim.
constexpr Daemon kDaemons[] = {
    {1, "reg", "request registry"},   {2, "grp", "group scheduler"},      {4, "pop", "mail reader"},
    {8, "xml", "XML gateway"},        {16, "lgn", "login server"},        {32, "cmd", "command server"},
    {64, "fax", "fax scheduler"},     {128, "smp", "mail sender"},        {32768, "adm", "admin server"},
    {65536, "fim", "device interfaces"},
};
// Positions 0..7 are the only ones srv_get_debug accepts. adm and fim can have their levels set
// through the mask but cannot be read back by position.
constexpr int kReadable = 8;

// The serial ports of the simulated machine; ports that devices name beside
// these are listed after them.
constexpr const char* kSerialPorts[] = {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"};

// The state sections a state request asks for.
constexpr int32_t kStateDevices = 1;
constexpr int32_t kStateQueues = 2;
constexpr int32_t kStateDefq = 4;
constexpr int32_t kStateJobs = 8;
// Each section is a separate bit. A mask of 31 asks for all five sections, a mask of 0 for none,
// and any bits above 16 are ignored.
constexpr int32_t kStateGroups = 16;

// Formats seconds since the epoch in local time as "YYYY/MM/DD HH:MM:SS". That is 19 characters,
// well inside the 32-byte buffer.
std::string time_text(int32_t t) {
  const std::time_t tt = t;
  std::tm tm{};
  localtime_r(&tt, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S", &tm);
  return buf;
}

// Longer text is cut to its first 255 characters before it is stored in the "text" field.
TqxPtr text_line(const std::string& text) {
  TqxPtr obj(Tqx_Build_Obj("obj-text"));
  Tqx_Set_Char(obj.get(), "text", text.substr(0, 255).c_str());
  return obj;
}

// --- control ---------------------------------------------------------------

void srv_start(SimState& st, const TqxObj* args, SimReply& reply) {
  std::string err;
  // Only a value of exactly 1 selects debug mode; an absent or any other value starts normally.
  const bool debug = Tqx_Get_Bool(args, "argbool") == 1;
  // A refused start returns the scheduler's own error text, for example "Server is stopping" while
  // a stop is still pending, and nothing is logged.
  if (sim_sched_start(st.sched, debug, err) != 0) return sim_fail(reply, err);
  sim_log(st, debug ? "server starting in debug mode" : "server starting");
  sim_sched_update(st);
}

void srv_stop(SimState& st, const TqxObj* args, SimReply& reply) {
  std::string err;
  if (sim_sched_stop(st.sched, err) != 0) return sim_fail(reply, err);
  // The stop has already been requested at this point. The seconds only shape the log text: a
  // value below 1 logs "server halting", and 60 with reason "maintenance" logs "server stopping
  // within 60 seconds: maintenance".
  const int32_t seconds = Tqx_Get_Word(args, "argword");
  std::string line = seconds < 1 ? "server halting" : "server stopping within " + std::to_string(seconds) + " seconds";
  if (const std::string reason = sim_text(args, "argchr2"); !reason.empty()) line += ": " + reason;
  sim_log(st, line);
  sim_sched_update(st);
}

void srv_check(SimState& st, const TqxObj* /*args*/, SimReply& reply) {
  sim_sched_update(st);
  // The reply carries 1 while the scheduler counts as running and 0 otherwise. Both the starting
  // and stopping phases depend on the update above.
  reply.obj = sim_yesno(sim_sched_running(st.sched));
}

// --- information -----------------------------------------------------------

void srv_info(SimState& st, const TqxObj* /*args*/, SimReply& reply) {
  sim_sched_update(st);
  TqxPtr info(Tqx_Build_Obj("obj-srvi"));
  const std::string host = Kut_get_hostname();
  // With the sample installation this reads "simulated server: 5 devices, 7 destinations",
  // followed by ", debug mode" when the scheduler was started that way.
  std::string runinfo = "simulated server: " + std::to_string(st.devices.size()) + " devices, " +
                        std::to_string(st.queues.size()) + " destinations";
  if (st.sched.debug) runinfo += ", debug mode";
  Tqx_Set_Time(info.get(), "startup", st.startup);
  Tqx_Set_Time(info.get(), "schedtime", sim_now());
  Tqx_Set_Word(info.get(), "state", st.sched.state);
  // The host name is cut to 63 characters, and the address is always the loopback.
  Tqx_Set_Char(info.get(), "hostname", host.substr(0, 63).c_str());
  Tqx_Set_Char(info.get(), "hostip", "127.0.0.1");
  Tqx_Set_Char(info.get(), "version", SIM_VERSION);
  Tqx_Set_Char(info.get(), "build", SIM_BUILD);
  Tqx_Set_Char(info.get(), "bldinfo", "tqxsim");
  Tqx_Set_Char(info.get(), "runinfo", runinfo.c_str());
  Tqx_Set_Word(info.get(), "numusers", static_cast<int32_t>(st.users.size()));
  // numports counts the configured devices, not the entries of kSerialPorts.
  Tqx_Set_Word(info.get(), "numports", static_cast<int32_t>(st.devices.size()));
  reply.obj = std::move(info);
}

// The level of a daemon on a node (none: this server's own); 0 when unset.
TqxObj* debug_entry(const SimState& st, std::string_view daemon, std::string_view node) {
  // Returns the first entry whose daemon and node both match; an empty node means this server's
  // own level. The test shows "NODE2" finding "node2". The pointer refers into st.debug and stays
  // valid only until that vector changes.
  for (const TqxPtr& e : st.debug) {
    if (Kut_strccmp(sim_text(e.get(), "tagname"), daemon) == 0 && Kut_strccmp(sim_text(e.get(), "tagvalue"), node) == 0) {
      return e.get();
    }
  }
  return nullptr;
}

int32_t debug_level(const SimState& st, std::string_view daemon, std::string_view node) {
  const TqxObj* e = debug_entry(st, daemon, node);
  // A level cleared to 0 is removed by srv_set_debug, so "no entry" and "level 0" read the same.
  return e != nullptr ? Tqx_Get_Word(e, "tagnum") : 0;
}

void srv_list(SimState& st, const TqxObj* /*args*/, SimReply& reply) {
  sim_sched_update(st);
  TqxBagTail bag;
  for (const Daemon& d : kDaemons) {
    // The admin server (bit 32768) is always reported up because it answers this very request.
    // Every other daemon follows the scheduler.
    const bool up = d.bit == 32768 || sim_sched_running(st.sched);
    std::string value = std::string(d.does) + (up ? ", running" : ", stopped");
    // Only the server's own level (empty node) is shown, for example "mail sender, stopped, debug
    // level 2". Levels set for other nodes do not appear here.
    if (const int32_t level = debug_level(st, d.name, ""); level != 0) value += ", debug level " + std::to_string(level);
    TqxPtr tag(Tqx_Build_Obj("obj-localtag"));
    Tqx_Set_Char(tag.get(), "tagname", d.name);
    Tqx_Set_Char(tag.get(), "tagvalue", value.c_str());
    bag.append(Tqx_Bnew(tag.release()));
  }
  reply.obj.reset(bag.take());
}

void srv_dump(SimState& st, const TqxObj* /*args*/, SimReply& reply) {
  sim_sched_update(st);
  TqxBagTail bag;
  auto line = [&bag](const std::string& text) { bag.append(Tqx_Bnew(text_line(text).release())); };
  std::string sched = std::string("scheduler    ") + sim_sched_name(st.sched.state);
  // A startup of -1 means the scheduler has not started or has stopped, so the "since" part is
  // left out.
  if (st.startup != -1) sched += " since " + time_text(st.startup);
  line(sched);
  line("devices      " + std::to_string(st.devices.size()));
  for (const TqxPtr& dev : st.devices) {
    line("device       " + sim_text(dev.get(), "destname") + " " + sim_text(dev.get(), "devstate"));
  }
  line("destinations " + std::to_string(st.queues.size()) + (st.defq.empty() ? "" : ", default " + st.defq));
  const SimJobQueue queue = sim_job_queue(st);
  line("jobs         " + std::to_string(queue.jobs.size()) + " queued, " + std::to_string(queue.groups.size()) +
       " groups");
  for (const TqxPtr& e : st.debug) {
    const std::string node = sim_text(e.get(), "tagvalue");
    // A node-specific entry prints as "daemon@node level"; the server's own prints without "@".
    line("debug        " + sim_text(e.get(), "tagname") + (node.empty() ? "" : "@" + node) + " " +
         std::to_string(Tqx_Get_Word(e.get(), "tagnum")));
  }
  reply.obj.reset(bag.take());
}

// Nothing is put in the reply: the summary line and one line per device go to the server log only.
void srv_faxinfo(SimState& st, const TqxObj* /*args*/, SimReply& /*reply*/) {
  sim_sched_update(st);
  const std::size_t queued = sim_job_queue(st).jobs.size();
  sim_log(st, std::string("faxinfo: scheduler ") + sim_sched_name(st.sched.state) + ", " +
                  std::to_string(st.devices.size()) + " devices, " + std::to_string(queued) + " jobs queued");
  for (const TqxPtr& dev : st.devices) {
    sim_log(st, "faxinfo: " + sim_text(dev.get(), "destname") + " " + sim_text(dev.get(), "devstate"));
  }
}

// --- state -----------------------------------------------------------------

// Writes the jobs of the queue as a job status file in the server's
// temporary directory and returns its path; the client reads and
// removes it. The file of the last request, when the client left it, goes.
std::string write_job_file(SimState& st, int32_t now, std::string& err) {
  // Shared by every SimState in the process, so successive files are named tqxsim-jobs-1,
  // tqxsim-jobs-2 and so on, and never repeat within a run.
  static int counter = 0;
  // The result of remove is ignored, so a file the client already deleted is no error.
  if (!st.sched.jobfile.empty()) std::remove(st.sched.jobfile.c_str());
  const std::string path = Kut_joinpath(cm_path_temp_dir(st.home), "tqxsim-jobs-" + std::to_string(++counter));
  // Closes the file on every early return below.
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Closer> out(std::fopen(path.c_str(), "wb"));
  if (!out) {
    err = "cannot write job status file " + path + ": " + Kut_errno_text(errno);
    return "";
  }
  for (const TqxObj* job : sim_job_queue(st).jobs) {
    CmJob record;
    cm_fr_to_job(job, record, now);
    if (cm_jobst_write(out.get(), record) != 0) {
      err = "cannot write job status file " + path;
      return "";
    }
  }
  // Releasing first keeps the Closer from closing the stream a second time. fclose also flushes,
  // so a write that fails only at flush is caught here.
  if (std::fclose(out.release()) != 0) {
    err = "cannot write job status file " + path + ": " + Kut_errno_text(errno);
    return "";
  }
  // Remembered so the next call deletes this file before writing its replacement.
  st.sched.jobfile = path;
  return path;
}

void srv_state(SimState& st, const TqxObj* args, SimReply& reply) {
  sim_sched_update(st);
  // A negative mask is treated as 0, giving only the startup, scheduler time and state fields.
  const int32_t mask = std::max(Tqx_Get_Word(args, "argword"), 0);
  // Read once, so schedtime and the job times written to the file agree.
  const int32_t now = sim_now();
  TqxPtr state(Tqx_Build_Obj("obj-state"));
  Tqx_Set_Time(state.get(), "startup", st.startup);
  Tqx_Set_Time(state.get(), "schedtime", now);
  Tqx_Set_Word(state.get(), "state", st.sched.state);
  if ((mask & kStateDefq) != 0) Tqx_Set_Char(state.get(), "defq", st.defq.c_str());
  // The destination table counts the jobs of each destination, so it comes
  // with the devices and the jobs.
  if ((mask & (kStateDevices | kStateQueues)) != 0) Tqx_Set_List(state.get(), "devlist", sim_copy_bag(st.devices));
  if ((mask & kStateQueues) != 0) Tqx_Set_List(state.get(), "queuelist", sim_copy_bag(st.queues));
  if ((mask & (kStateJobs | kStateQueues)) != 0) {
    std::string err;
    const std::string file = write_job_file(st, now, err);
    // If the job file cannot be written, the whole request fails and no partial state is returned.
    if (file.empty()) return sim_fail(reply, err);
    Tqx_Set_Char(state.get(), "frqfile", file.c_str());
  }
  if ((mask & kStateGroups) != 0) {
    // Groups travel inside the reply itself, not through a file.
    Tqx_Set_List(state.get(), "grplist", sim_log_copies(sim_job_queue(st).groups));
  }
  reply.obj = std::move(state);
}

// --- debug levels ----------------------------------------------------------

void srv_set_debug(SimState& st, const TqxObj* args, SimReply& reply) {
  const int32_t mask = Tqx_Get_Word(args, "argword");
  const int32_t level = Tqx_Get_Bool(args, "argbool");
  const std::string node = sim_text(args, "argchr1");
  // Only a negative level is refused. Level 0 is valid and means clear.
  if (level < 0) return sim_fail(reply, "Invalid debug level");
  bool any = false;
  for (const Daemon& d : kDaemons) {
    // A negative mask matches no daemon, and bits without a daemon (such as 256) are skipped; if
    // nothing matched, the request fails below. For example, 112 = 16+32+64 names lgn, cmd and
    // fax.
    if (mask < 0 || (mask & d.bit) == 0) continue;
    any = true;
    TqxObj* e = debug_entry(st, d.name, node);
    // A cleared level is removed rather than stored as 0, so st.debug holds only non-zero levels.
    if (level == 0) {
      if (e != nullptr) sim_remove(st.debug, e);
      continue;
    }
    if (e == nullptr) {
      TqxPtr tag(Tqx_Build_Obj("obj-localtag"));
      Tqx_Set_Char(tag.get(), "tagname", d.name);
      // A node name the field does not accept fails the request.
      if (Tqx_Set_Char(tag.get(), "tagvalue", node.c_str()) != 0) return sim_fail(reply, "Invalid node " + node);
      // The pointer is taken before the move; moving the owning pointer into st.debug keeps the
      // object's address.
      e = tag.get();
      st.debug.push_back(std::move(tag));
    }
    Tqx_Set_Word(e, "tagnum", level);
  }
  if (!any) sim_fail(reply, "Invalid daemon mask " + std::to_string(mask));
}

void srv_get_debug(SimState& st, const TqxObj* args, SimReply& reply) {
  const int32_t which = Tqx_Get_Word(args, "argword");
  // The argument is a table position, not a mask bit: 6 reads fax, and 8 or above is refused.
  if (which < 0 || which >= kReadable) return sim_fail(reply, "Invalid daemon " + std::to_string(which));
  TqxPtr obj(Tqx_Build_Obj("obj-reqadm"));
  // The level is returned in the argbool field, the same field srv_set_debug reads it from.
  Tqx_Set_Bool(obj.get(), "argbool", debug_level(st, kDaemons[which].name, sim_text(args, "argchr1")));
  reply.obj = std::move(obj);
}

// --- directories and ports ---------------------------------------------------

void srv_dir(SimState& st, const TqxObj* args, SimReply& reply) {
  std::string err;
  // argchr2 is the directory, resolved against the installation. argword is the sort key, with
  // negatives treated as 0, and argbool equal to 1 asks for a recursive listing.
  TqxPtr listing = sim_dir_list(st.home, sim_text(args, "argchr2"), std::max(Tqx_Get_Word(args, "argword"), 0),
                                Tqx_Get_Bool(args, "argbool") == 1, sim_now(), err);
  // The listing is null when refused, and err then holds the reason, for example a path outside
  // the installation or an unknown sort key.
  if (!listing) return sim_fail(reply, err);
  reply.obj = std::move(listing);
}

void srv_ports(SimState& st, const TqxObj* /*args*/, SimReply& reply) {
  std::vector<std::string> ports(std::begin(kSerialPorts), std::end(kSerialPorts));
  for (const TqxPtr& dev : st.devices) {
    const std::string port = sim_text(dev.get(), "device");
    // Each device's port that is not among the fixed four is appended once, in device order;
    // devices without a port add nothing.
    if (!port.empty() && std::find(ports.begin(), ports.end(), port) == ports.end()) ports.push_back(port);
  }
  TqxBagTail bag;
  for (const std::string& port : ports) {
    std::string users;
    for (const TqxPtr& dev : st.devices) {
      // Several devices on one port are joined with commas, for example "in use by tty1,tty4". A
      // port no device names is reported as "free".
      if (sim_text(dev.get(), "device") == port) users += (users.empty() ? "" : ",") + sim_text(dev.get(), "destname");
    }
    TqxPtr res(Tqx_Build_Obj("obj-resource"));
    Tqx_Set_Char(res.get(), "rname", port.c_str());
    Tqx_Set_Char(res.get(), "rdesc", (users.empty() ? std::string("free") : "in use by " + users).c_str());
    bag.append(Tqx_Bnew(res.release()));
  }
  reply.obj.reset(bag.take());
}

// Maps each admin code to its handler. srv_set_debug is the only entry marked as changing state;
// start and stop are marked as reads.
constexpr SimOp kOps[] = {
    {ADM_SRVSTART, srv_start, SimEffect::reads},
    {ADM_SRVSTOP, srv_stop, SimEffect::reads},
    {ADM_SRVCHECK, srv_check, SimEffect::reads},
    {ADM_SRVINFO, srv_info, SimEffect::reads},
    {ADM_SRVLIST, srv_list, SimEffect::reads},
    {ADM_SRVSTATE, srv_state, SimEffect::reads},
    {ADM_SRVDUMP, srv_dump, SimEffect::reads},
    {ADM_SRVDEBUG, srv_set_debug, SimEffect::changes},
    {ADM_SRVDIR, srv_dir, SimEffect::reads},
    {ADM_SRVFAXINFO, srv_faxinfo, SimEffect::reads},
    {ADM_SRVGDB, srv_get_debug, SimEffect::reads},
    {ADM_SRVPRT, srv_ports, SimEffect::reads},
};

}  // namespace

// The span covers a static table, so it stays valid for the life of the program.
std::span<const SimOp> sim_ops_server() { return kOps; }
