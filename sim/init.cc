// The sample installation: constant tables of what it holds, and the code
// that lays it out on disk.

#include "sim/init.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <span>

#include "common/cm_path.h"
#include "common/cm_userdb.h"
#include "config/ini.h"
#include "sim/dest.h"
#include "sim/users.h"
#include "util/errno_text.h"
#include "util/kut_env.h"
#include "util/kut_path.h"

namespace {

// All sample times: 2026-01-05 09:00:00 UTC, so that listings are stable.
constexpr int32_t kSampleTime = 1767603600;

struct FimRow {
  const char* name;
  const char* desc;
  const char* prog;
  int32_t flags;
};
constexpr FimRow kFims[] = {
    {"cx", "Class 2 fax modem", "fimcx", SIM_FIM_DEVICE | SIM_FIM_INBOX},
    {"c1", "Class 1 fax modem", "fimc1", SIM_FIM_DEVICE | SIM_FIM_INBOX},
    {"isdn", "ISDN fax adapter", "fimisdn", SIM_FIM_DEVICE | SIM_FIM_INBOX},
    {"mail", "Mail gateway", "fimmail", SIM_FIM_INBOX},
    {"ext", "External program", "fimext", 0},
    {"null", "Discard jobs", "", SIM_FIM_HIDDEN},
};

struct DeviceRow {
  const char* name;
  const char* desc;
  const char* fim;
  const char* device;  // line device, "" for none
  const char* fax;
  const char* master;  // master destination of a slave, "" for none
  int32_t devmode;
  bool enabled;
  const char* ereason;
  bool recving;
  const char* rreason;
  const char* script;
};
constexpr DeviceRow kDevices[] = {
    {"tty1", "Main fax line", "cx", "/dev/ttyS0", "555-0101", "", SIM_DVM_MASTER, true, "", true, "", ""},
    {"tty2", "Second fax line", "cx", "/dev/ttyS1", "555-0102", "tty1", SIM_DVM_SLAVE, true, "", false,
     "line shared with tty1", ""},
    {"tty3", "Spare modem", "c1", "/dev/ttyS2", "555-0103", "", -1, false, "modem replaced", true, "", ""},
    {"mail1", "Mail gateway", "mail", "", "", "", -1, true, "", true, "", ""},
    {"ext1", "External sender", "ext", "", "", "", -1, true, "", false, "", "/usr/local/lib/telqor/faxout"},
};

struct ClassRow {
  const char* name;
  const char* desc;
  const char* members[3];
};
constexpr ClassRow kClasses[] = {
    {"fax", "Outgoing fax lines", {"tty1", "tty2", nullptr}},
    {"spare", "Spare lines", {"tty3", "ext1", nullptr}},
};
constexpr const char* kDefaultDest = "fax";

struct UserRow {
  const char* id;
  const char* name;
  const char* did;
  int32_t usertype;  // usr-ind 3329, usr-dept 3330
  int32_t usrmode;   // usr-reg 3841, usr-admin 3842
};
constexpr UserRow kUsers[] = {
    {"telqor", "Fax administrator", "", 3329, 3842},
    {"alice", "Alice Archer", "201", 3329, 3841},
    {"bob", "Bob Baker", "202", 3329, 3841},
    {"carol", "Carol Clark", "203", 3329, 3842},
    {"sales", "Sales department", "300", 3330, 3841},
};

// Inbound log: sequence number, user, TSI, pages, DID.
struct IlogRow {
  int32_t seqno;
  const char* clientid;
  const char* tsi;
  int32_t pages;
  const char* did;
};
constexpr IlogRow kIlog[] = {
    {1, "alice", "+1 555 0199", 2, "201"},
    {2, "bob", "+1 555 0142", 1, "202"},
    {3, "sales", "ACME SALES", 5, "300"},
};

// Outbound log: sequence number, user, number, destination, pages.
struct OlogRow {
  int32_t seqno;
  const char* clientid;
  const char* tofnum;
  const char* queue;
  int32_t pages;
};
constexpr OlogRow kOlog[] = {
    {101, "alice", "555-0150", "fax", 3},
    {102, "bob", "555-0160", "tty3", 1},
    {103, "alice", "555-0170", "fax", 7},
};

// INI entries: section, instance, entry, value.
struct IniRow {
  const char* section;
  const char* instance;
  const char* entry;
  const char* value;
};
constexpr IniRow kServerIni[] = {
    {"COMMON", "", "Language", "english"},
    {"COMMON", "", "LogLevel", "1"},
    {"Fax", "", "Retries", "3"},
    {"Fax", "", "RetryDelay", "5"},
    {"Fax", "2", "Retries", "5"},
    {"Scheduler", "", "MaxJobs", "16"},
    {"Scheduler", "", "Cycle", "00:00"},
    {"Admin", "", "Port", "2539"},
};
constexpr IniRow kClientIni[] = {
    {"COMMON", "", "Language", "english"},
    {"LOGIN", "", "Hostname", "localhost"},
};

struct LogRow {
  const char* file;
  const char* lines[4];
};
constexpr LogRow kLogs[] = {
    {"zemsrv.log",
     {"2026/01/05 09:00:00 server started", "2026/01/05 09:00:01 5 devices, 2 classes",
      "2026/01/05 09:12:44 job 101 sent to 555-0150", nullptr}},
    {"admin.log", {"2026/01/05 09:05:10 telqor: device tty3 disabled: modem replaced", nullptr}},
    {"fax.log",
     {"2026/01/05 09:30:02 tty1: received 2 pages from +1 555 0199", "2026/01/05 09:41:17 tty1: sent 3 pages",
      nullptr}},
};

// The directories of an installation, made before anything is written.
using PathFn = std::string (*)(CmText);
constexpr PathFn kDirs[] = {
    cm_path_lib_dir,   cm_path_bin_dir,     cm_path_faxq_dir,    cm_path_covers_dir,  cm_path_forms_dir,
    cm_path_images_dir, cm_path_attach_dir, cm_path_fims_dir,    cm_path_dbs_dir,     cm_path_logs_dir,
    cm_path_temp_dir,  cm_path_infax_dir,   cm_path_archsnd_dir, cm_path_archrcv_dir, cm_path_fifo_dir,
};

TqxPtr make_device(const DeviceRow& row, const FimRow& fim) {
  TqxPtr d(Tqx_Build_Obj("obj-dstat"));
  TqxObj* o = d.get();
  Tqx_Set_Char(o, "destname", row.name);
  Tqx_Set_Char(o, "destdesc", row.desc);
  Tqx_Set_Char(o, "fim", row.fim);
  Tqx_Set_Char(o, "device", row.device);
  Tqx_Set_Char(o, "fax", row.fax);
  Tqx_Set_Char(o, "destmast", row.master);
  Tqx_Set_Char(o, "script", row.script);
  Tqx_Set_Word(o, "fimflags", fim.flags);
  Tqx_Set_Enum(o, "devmode", row.devmode);
  if ((fim.flags & SIM_FIM_DEVICE) != 0) {
    Tqx_Set_Word(o, "speed", 14400);
    Tqx_Set_Word(o, "spkr", 0);
    Tqx_Set_Word(o, "flow", 1);
  }
  if ((fim.flags & SIM_FIM_INBOX) != 0) Tqx_Set_Char(o, "inbox", Kut_zem_adm_name());
  for (const char* since : {"esince", "ssince", "rsince"}) Tqx_Set_Time(o, since, kSampleTime);
  Tqx_Set_Bool(o, "enabled", row.enabled ? 1 : 0);
  Tqx_Set_Char(o, "ereason", row.ereason);
  Tqx_Set_Bool(o, "tmpdwn", 0);
  Tqx_Set_Bool(o, "sending", 1);
  Tqx_Set_Bool(o, "recving", row.recving ? 1 : 0);
  Tqx_Set_Char(o, "rreason", row.rreason);
  Tqx_Set_Bool(o, "accepting", 1);
  Tqx_Set_Bool(o, "dfltdest", 0);
  sim_refresh_devstate(o);
  return d;
}

TqxPtr make_user(const UserRow& row) {
  TqxPtr u(Tqx_Build_Obj("obj-user"));
  Tqx_Set_Char(u.get(), "clientid", row.id);
  Tqx_Set_Char(u.get(), "logname", row.id);
  Tqx_Set_Char(u.get(), "username", row.name);
  Tqx_Set_Char(u.get(), "didext", row.did);
  Tqx_Set_Enum(u.get(), "usertype", row.usertype);
  Tqx_Set_Enum(u.get(), "usrmode", row.usrmode);
  Tqx_Set_Char(u.get(), "language", "english");
  return u;
}

CfgTbl ini_table(std::span<const IniRow> rows) {
  CfgTbl tbl;
  for (const IniRow& r : rows) cfg_add_entry(tbl, r.section, r.instance, r.entry, std::string_view(r.value));
  return tbl;
}

int write_text(const std::string& path, const char* const* lines, std::string& err) {
  std::ofstream out(path, std::ios::trunc);
  for (; *lines != nullptr; ++lines) out << *lines << '\n';
  out.close();
  if (!out) {
    err = "cannot write " + path + ": " + Kut_errno_text(errno);
    return -1;
  }
  return 0;
}

bool exists(const std::string& path) {
  struct stat sb {};
  return ::stat(path.c_str(), &sb) == 0;
}

}  // namespace

bool sim_is_installation(const std::string& dir) { return exists(sim_state_path(dir)); }

void sim_sample_state(SimState& st) {
  st.fims.clear();
  st.devices.clear();
  st.queues.clear();
  st.ilog.clear();
  st.olog.clear();
  for (const FimRow& row : kFims) {
    TqxPtr f(Tqx_Build_Obj("obj-fim"));
    Tqx_Set_Char(f.get(), "fimname", row.name);
    Tqx_Set_Char(f.get(), "fimdesc", row.desc);
    Tqx_Set_Char(f.get(), "fimprog", row.prog);
    Tqx_Set_Word(f.get(), "fimflags", row.flags);
    st.fims.push_back(std::move(f));
  }
  for (const DeviceRow& row : kDevices) {
    const FimRow* fim = &kFims[0];
    for (const FimRow& f : kFims) {
      if (std::string_view(f.name) == row.fim) fim = &f;
    }
    TqxPtr dev = make_device(row, *fim);
    st.queues.push_back(sim_device_queue(dev.get(), kSampleTime));
    st.devices.push_back(std::move(dev));
  }
  for (const ClassRow& row : kClasses) {
    TqxPtr q(Tqx_Build_Obj("obj-qstat"));
    Tqx_Set_Char(q.get(), "qname", row.name);
    Tqx_Set_Char(q.get(), "qdesc", row.desc);
    Tqx_Set_Enum(q.get(), "qtype", SIM_QUE_CLASS);
    Tqx_Set_Bool(q.get(), "dfltdest", 0);
    Tqx_Set_Bool(q.get(), "accepting", 1);
    Tqx_Set_Bool(q.get(), "sending", 1);
    Tqx_Set_Time(q.get(), "asince", kSampleTime);
    Tqx_Set_Time(q.get(), "ssince", kSampleTime);
    for (const char* const* m = row.members; *m != nullptr; ++m) sim_add_member(q.get(), *m);
    st.queues.push_back(std::move(q));
  }
  for (const IlogRow& row : kIlog) {
    TqxPtr e(Tqx_Build_Obj("obj-faxinfo"));
    Tqx_Set_Long(e.get(), "seqno", row.seqno);
    Tqx_Set_Char(e.get(), "clientid", row.clientid);
    Tqx_Set_Char(e.get(), "tsi", row.tsi);
    Tqx_Set_Word(e.get(), "numpgs", row.pages);
    Tqx_Set_Char(e.get(), "didext", row.did);
    Tqx_Set_Time(e.get(), "stime", kSampleTime + 600 * row.seqno);
    Tqx_Set_Time(e.get(), "etime", kSampleTime + 600 * row.seqno + 45 * row.pages);
    st.ilog.push_back(std::move(e));
  }
  for (const OlogRow& row : kOlog) {
    TqxPtr e(Tqx_Build_Obj("obj-status"));
    Tqx_Set(e.get(), "seqno", std::to_string(row.seqno).c_str());
    Tqx_Set(e.get(), "clientid", row.clientid);
    Tqx_Set(e.get(), "tofnum", row.tofnum);
    Tqx_Set(e.get(), "queue", row.queue);
    Tqx_Set(e.get(), "numpgs", std::to_string(row.pages).c_str());
    st.olog.push_back(std::move(e));
  }
  st.defq.clear();
  sim_set_default(st, kDefaultDest);
  st.dirty = false;
}

int sim_init(const std::string& dir, const SimInitOptions& opt, std::string& err) {
  if (dir.empty()) {
    err = "no installation directory given";
    return -1;
  }
  if (sim_is_installation(dir) && !opt.force) {
    err = dir + " already holds an installation (use --force to replace it)";
    return -1;
  }
  for (PathFn path : kDirs) {
    if (Kut_make_dir_path(path(dir), 0775, err) != 0) return -1;
  }

  if (cfg_save_tbl(ini_table(kServerIni), cm_path_sysini_file(dir), err) != 0) return -1;
  CfgTbl client = ini_table(kClientIni);
  if (opt.port > 0) cfg_add_entry(client, "LOGIN", "", "AdminPort", std::to_string(opt.port));
  if (cfg_save_tbl(client, cm_path_usrini_file(dir), err) != 0) return -1;

  for (const LogRow& log : kLogs) {
    if (write_text(Kut_joinpath(cm_path_logs_dir(dir), log.file), log.lines, err) != 0) return -1;
  }

  const std::string db = ds_user_db_path(dir);
  if (std::remove(db.c_str()) != 0 && errno != ENOENT) {
    err = "cannot replace " + db + ": " + Kut_errno_text(errno);
    return -1;
  }
  if (sim_users_create(dir, err) != 0) return -1;
  for (const UserRow& row : kUsers) {
    if (Kut_make_dir_path(cm_path_user_dir(dir, row.id), 0775, err) != 0) return -1;
    TqxPtr user = make_user(row);
    if (sim_users_put(dir, user.get(), err) != 0) return -1;
  }

  SimState st;
  st.home = dir;
  sim_sample_state(st);
  return sim_state_save(st, err);
}
