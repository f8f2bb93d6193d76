// Device operations: state switches, add, update, delete, get and list, and
// the FIM list.

#include <unistd.h>

#include <cerrno>

#include "object/adm_codes.h"
#include "sim/dest.h"
#include "sim/handlers.h"
#include "util/errno_text.h"
#include "util/kut_env.h"
#include "util/kut_string.h"

namespace {

// The device named by argchr1, or null after failing the reply.
TqxObj* need_device(SimState& st, const TqxObj* args, SimReply& reply) {
  const std::string name = sim_text(args, "argchr1");
  if (name.empty()) {
    sim_fail(reply, "No device specified");
    return nullptr;
  }
  TqxObj* dev = sim_find_device(st, name);
  if (dev == nullptr) sim_fail(reply, "Device " + name + " does not exist");
  return dev;
}

// The destination (device queue or class) named by argchr1, or null after
// failing the reply.
TqxObj* need_dest(SimState& st, const TqxObj* args, SimReply& reply) {
  const std::string name = sim_text(args, "argchr1");
  if (name.empty()) {
    sim_fail(reply, "No destination specified");
    return nullptr;
  }
  TqxObj* q = sim_find_queue(st, name);
  if (q == nullptr) sim_fail(reply, "Destination " + name + " does not exist");
  return q;
}

void set_enabled(SimState& st, const TqxObj* args, SimReply& reply, bool on) {
  TqxObj* dev = need_device(st, args, reply);
  if (dev == nullptr) return;
  Tqx_Set_Bool(dev, "enabled", on ? 1 : 0);
  Tqx_Set_Bool(dev, "tmpdwn", 0);
  Tqx_Set_Time(dev, "esince", sim_now());
  Tqx_Set_Char(dev, "ereason", on ? "" : sim_text(args, "argchr2").c_str());
  sim_refresh_devstate(dev);
  st.dirty = true;
}

void dev_enable(SimState& st, const TqxObj* args, SimReply& reply) { set_enabled(st, args, reply, true); }
// The grace period is not simulated: the device is disabled at once.
void dev_disable(SimState& st, const TqxObj* args, SimReply& reply) { set_enabled(st, args, reply, false); }

// Sending applies to any destination; a device's own record follows its queue.
void set_sending(SimState& st, const TqxObj* args, SimReply& reply, bool on) {
  TqxObj* q = need_dest(st, args, reply);
  if (q == nullptr) return;
  const std::string reason = on ? "" : sim_text(args, "argchr2");
  const int32_t now = sim_now();
  Tqx_Set_Bool(q, "sending", on ? 1 : 0);
  Tqx_Set_Time(q, "ssince", now);
  Tqx_Set_Char(q, "sreason", reason.c_str());
  if (TqxObj* dev = sim_find_device(st, sim_text(q, "qname"))) {
    Tqx_Set_Bool(dev, "sending", on ? 1 : 0);
    Tqx_Set_Time(dev, "ssince", now);
    Tqx_Set_Char(dev, "sreason", reason.c_str());
  }
  st.dirty = true;
}

void dev_send(SimState& st, const TqxObj* args, SimReply& reply) { set_sending(st, args, reply, true); }
void dev_nosend(SimState& st, const TqxObj* args, SimReply& reply) { set_sending(st, args, reply, false); }

void set_recving(SimState& st, const TqxObj* args, SimReply& reply, bool on) {
  TqxObj* dev = need_device(st, args, reply);
  if (dev == nullptr) return;
  Tqx_Set_Bool(dev, "recving", on ? 1 : 0);
  Tqx_Set_Time(dev, "rsince", sim_now());
  Tqx_Set_Char(dev, "rreason", on ? "" : sim_text(args, "argchr2").c_str());
  st.dirty = true;
}

void dev_recv(SimState& st, const TqxObj* args, SimReply& reply) { set_recving(st, args, reply, true); }
void dev_norecv(SimState& st, const TqxObj* args, SimReply& reply) { set_recving(st, args, reply, false); }

// Checks the settings of a device record being added or updated against the
// state and fills in what follows from its FIM. 0, or -1 with the reply failed.
int check_device(SimState& st, TqxObj* dev, bool check, SimReply& reply) {
  const std::string name = sim_text(dev, "destname");
  const std::string fimname = sim_text(dev, "fim");
  const TqxObj* fim = sim_find_fim(st, fimname);
  if (fim == nullptr) {
    sim_fail(reply, "Unknown FIM " + fimname);
    return -1;
  }
  Tqx_Set_Char(dev, "fim", Tqx_Get_Char(fim, "fimname"));
  const int32_t flags = Tqx_Get_Word(fim, "fimflags");
  Tqx_Set_Word(dev, "fimflags", flags);
  const std::string line = sim_text(dev, "device");
  if ((flags & SIM_FIM_DEVICE) != 0 && line.empty()) {
    sim_fail(reply, "FIM " + fimname + " needs a device");
    return -1;
  }
  if (check && !line.empty() && ::access(line.c_str(), R_OK | W_OK) != 0) {
    sim_fail(reply, "Cannot access device " + line + ": " + Kut_errno_text(errno));
    return -1;
  }
  const std::string master = sim_text(dev, "destmast");
  if (!master.empty()) {
    if (Kut_strccmp(master, name) == 0 || sim_find_device(st, master) == nullptr) {
      sim_fail(reply, "Master device " + master + " does not exist");
      return -1;
    }
    Tqx_Set_Enum(dev, "devmode", SIM_DVM_SLAVE);
  }
  if ((flags & SIM_FIM_INBOX) != 0 && sim_text(dev, "inbox").empty()) {
    Tqx_Set_Char(dev, "inbox", Kut_zem_adm_name());
  }
  return 0;
}

void dev_add(SimState& st, const TqxObj* args, SimReply& reply) {
  TqxPtr dev(Tqx_Copy_Obj(Tqx_Get_Obj(args, "argvobj")));
  if (!dev || !Tqx_Is_Obj_Type(dev.get(), "obj-dstat")) {
    sim_fail(reply, "No device object supplied");
    return;
  }
  const std::string name = sim_text(dev.get(), "destname");
  if (name.empty()) {
    sim_fail(reply, "No device specified");
    return;
  }
  if (sim_find_queue(st, name) != nullptr) {
    sim_fail(reply, "Destination " + name + " already exists");
    return;
  }
  if (sim_text(dev.get(), "fim").empty()) Tqx_Set_Char(dev.get(), "fim", "cx");
  if (check_device(st, dev.get(), Tqx_Get_Bool(args, "argbool") == 1, reply) != 0) return;

  const int32_t now = sim_now();
  for (const char* field : {"enabled", "accepting", "sending", "recving"}) {
    if (Tqx_Get_Bool(dev.get(), field) == -1) Tqx_Set_Bool(dev.get(), field, 1);
  }
  Tqx_Set_Bool(dev.get(), "tmpdwn", 0);
  if (Tqx_Get_Word(dev.get(), "speed") == -1) Tqx_Set_Word(dev.get(), "speed", 14400);
  if (Tqx_Get_Word(dev.get(), "spkr") == -1) Tqx_Set_Word(dev.get(), "spkr", 0);
  if (Tqx_Get_Word(dev.get(), "flow") == -1) Tqx_Set_Word(dev.get(), "flow", 1);
  for (const char* field : {"esince", "ssince", "rsince"}) Tqx_Set_Time(dev.get(), field, now);
  const bool make_default = Tqx_Get_Bool(dev.get(), "dfltdest") == 1;
  Tqx_Set_Bool(dev.get(), "dfltdest", 0);
  sim_refresh_devstate(dev.get());

  st.queues.push_back(sim_device_queue(dev.get(), now));
  st.devices.push_back(std::move(dev));
  if (make_default) sim_set_default(st, name);
  st.dirty = true;
}

void dev_update(SimState& st, const TqxObj* args, SimReply& reply) {
  const TqxObj* upd = Tqx_Get_Obj(args, "argvobj");
  if (upd == nullptr || !Tqx_Is_Obj_Type(upd, "obj-dstat")) {
    sim_fail(reply, "No device object supplied");
    return;
  }
  const std::string name = sim_text(upd, "destname");
  TqxObj* old = sim_find_device(st, name);
  if (old == nullptr) {
    sim_fail(reply, "Device " + name + " does not exist");
    return;
  }
  // Work on a copy, so that a refused update changes nothing.
  TqxPtr dev(Tqx_Copy_Obj(old));
  for (const char* field : {"destdesc", "fax", "fim", "device", "destmast", "rnp", "inbox", "script"}) {
    const std::string value = sim_text(upd, field);
    if (!value.empty()) Tqx_Set_Char(dev.get(), field, value.c_str());
  }
  for (const char* field : {"speed", "spkr", "flow", "timeout"}) {
    if (Tqx_Get_Word(upd, field) != -1) Tqx_Set_Word(dev.get(), field, Tqx_Get_Word(upd, field));
  }
  const int32_t devmode = Tqx_Get_Enum(upd, "devmode");
  if (devmode != -1) Tqx_Set_Enum(dev.get(), "devmode", devmode);
  if (devmode == SIM_DVM_MASTER) Tqx_Set_Char(dev.get(), "destmast", "");
  if (check_device(st, dev.get(), Tqx_Get_Bool(args, "argbool") == 1, reply) != 0) return;

  const int32_t now = sim_now();
  struct Switch {
    const char* field;
    const char* since;
    const char* reason;
  };
  for (const Switch& s : {Switch{"enabled", "esince", "ereason"}, Switch{"sending", "ssince", "sreason"},
                          Switch{"recving", "rsince", "rreason"}}) {
    const int32_t value = Tqx_Get_Bool(upd, s.field);
    if (value == -1 || value == Tqx_Get_Bool(dev.get(), s.field)) continue;
    Tqx_Set_Bool(dev.get(), s.field, value);
    Tqx_Set_Time(dev.get(), s.since, now);
    Tqx_Set_Char(dev.get(), s.reason, "");
  }
  if (Tqx_Get_Bool(upd, "enabled") == 1) Tqx_Set_Bool(dev.get(), "tmpdwn", 0);
  sim_refresh_devstate(dev.get());

  TqxObj* q = sim_find_queue(st, name);
  const int32_t accepting = Tqx_Get_Bool(upd, "accepting");
  if (accepting != -1) {
    Tqx_Set_Bool(dev.get(), "accepting", accepting);
    if (q != nullptr && Tqx_Get_Bool(q, "accepting") != accepting) {
      Tqx_Set_Bool(q, "accepting", accepting);
      Tqx_Set_Time(q, "asince", now);
      Tqx_Set_Char(q, "areason", "");
    }
  }
  if (q != nullptr) {
    Tqx_Set_Char(q, "qdesc", Tqx_Get_Char(dev.get(), "destdesc"));
    Tqx_Set_Char(q, "device", Tqx_Get_Char(dev.get(), "device"));
    Tqx_Set_Word(q, "fimflags", Tqx_Get_Word(dev.get(), "fimflags"));
    Tqx_Set_Bool(q, "sending", Tqx_Get_Bool(dev.get(), "sending"));
    Tqx_Set_Time(q, "ssince", Tqx_Get_Time(dev.get(), "ssince"));
  }
  const int32_t dflt = Tqx_Get_Bool(upd, "dfltdest");
  for (TqxPtr& d : st.devices) {
    if (d.get() == old) d = std::move(dev);
  }
  if (dflt == 1) sim_set_default(st, name);
  if (dflt == 0 && Kut_strccmp(st.defq, name) == 0) sim_set_default(st, "");
  st.dirty = true;
}

void dev_delete(SimState& st, const TqxObj* args, SimReply& reply) {
  TqxObj* dev = need_device(st, args, reply);
  if (dev == nullptr) return;
  const std::string name = sim_text(dev, "destname");
  const bool override = Tqx_Get_Bool(args, "argbool") == 1;
  for (const TqxPtr& d : st.devices) {
    if (Kut_strccmp(sim_text(d.get(), "destmast"), name) == 0 && !override) {
      sim_fail(reply, "Device " + name + " is the master of " + sim_text(d.get(), "destname"));
      return;
    }
  }
  if (TqxObj* cls = sim_class_of(st, name); cls != nullptr && !override) {
    sim_fail(reply, "Device " + name + " is a member of class " + sim_text(cls, "qname"));
    return;
  }
  // Overridden: the device leaves its classes (a class left empty goes too)
  // and its slaves become independent devices.
  while (TqxObj* cls = sim_class_of(st, name)) {
    sim_remove_member(cls, name);
    if (sim_members(cls) == nullptr) sim_drop_queue(st, cls);
  }
  for (const TqxPtr& d : st.devices) {
    if (Kut_strccmp(sim_text(d.get(), "destmast"), name) == 0) {
      Tqx_Set_Char(d.get(), "destmast", "");
      Tqx_Set_Enum(d.get(), "devmode", -1);
    }
  }
  if (TqxObj* q = sim_find_queue(st, name)) {
    sim_drop_queue(st, q);
  } else {
    sim_remove(st.devices, dev);
  }
  st.dirty = true;
}

void dev_get(SimState& st, const TqxObj* args, SimReply& reply) {
  if (TqxObj* dev = need_device(st, args, reply)) reply.obj.reset(Tqx_Copy_Obj(dev));
}

void dev_list(SimState& st, const TqxObj* /*args*/, SimReply& reply) { reply.obj = sim_copy_bag(st.devices); }

void fim_list(SimState& st, const TqxObj* /*args*/, SimReply& reply) { reply.obj = sim_copy_bag(st.fims); }

constexpr SimOp kOps[] = {
    {ADM_DEVENA, dev_enable},    {ADM_DEVDIS, dev_disable}, {ADM_DEVSEND, dev_send},
    {ADM_DEVNOSEND, dev_nosend}, {ADM_DEVRECV, dev_recv},   {ADM_DEVNORECV, dev_norecv},
    {ADM_DEVADD, dev_add},       {ADM_DEVUPD, dev_update},  {ADM_DEVDEL, dev_delete},
    {ADM_DEVGET, dev_get},       {ADM_DEVSTATUS, dev_get},  {ADM_DEVLIST, dev_list},
    {ADM_FIMLIST, fim_list},
};

}  // namespace

std::span<const SimOp> sim_ops_device() { return kOps; }
