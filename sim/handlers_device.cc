// Device operations: state switches, add, update, delete, get and list, and
// the FIM list.

#include <unistd.h>

#include <cerrno>

#include "object/adm_codes.h"
#include "object/enum_values.h"
#include "sim/dest.h"
#include "sim/handlers.h"
#include "util/errno_text.h"
#include "util/kut_env.h"
#include "util/kut_string.h"

namespace {

// The device, or the destination (device queue or class), named by argchr1;
// null after failing the reply.
TqxObj* need_device(SimState& st, const TqxObj* args, SimReply& reply) {
  // Searches only the devices collection, so a class name fails here, while need_dest searches the
  // queues and accepts both a device's queue and a class.
  return sim_arg_need(st, args, &SimState::devices, "device", reply);
}

TqxObj* need_dest(SimState& st, const TqxObj* args, SimReply& reply) {
  return sim_arg_need(st, args, &SimState::queues, "destination", reply);
}

// Serves both dev_enable and dev_disable. Any explicit switch clears tmpdwn and stamps esince with
// the current time. argchr2 becomes the reason only when disabling; enabling stores an empty
// reason.
void set_enabled(SimState& st, const TqxObj* args, SimReply& reply, bool on) {
  TqxObj* dev = need_device(st, args, reply);
  if (dev == nullptr) return;
  Tqx_Set_Bool(dev, "enabled", on ? 1 : 0);
  Tqx_Set_Bool(dev, "tmpdwn", 0);
  Tqx_Set_Time(dev, "esince", sim_now());
  // The temporary string returned by sim_text lives until the end of this statement, which is long
  // enough for Tqx_Set_Char to read its c_str().
  Tqx_Set_Char(dev, "ereason", on ? "" : sim_text(args, "argchr2").c_str());
  // Called only after enabled, tmpdwn and the reason are written, so it works from the new values.
  sim_refresh_devstate(dev);
}

void dev_enable(SimState& st, const TqxObj* args, SimReply& reply) { set_enabled(st, args, reply, true); }
// The grace period is not simulated: the device is disabled at once.
void dev_disable(SimState& st, const TqxObj* args, SimReply& reply) { set_enabled(st, args, reply, false); }

// Sending applies to any destination; a device's own record follows its queue.
void set_sending(SimState& st, const TqxObj* args, SimReply& reply, bool on) {
  TqxObj* q = need_dest(st, args, reply);
  if (q == nullptr) return;
  // The reason is kept in a named string so the same text can be written to both the queue and the
  // device record.
  const std::string reason = on ? "" : sim_text(args, "argchr2");
  // One timestamp serves both records, so the queue's ssince and the device's ssince always agree
  // after this call.
  const int32_t now = sim_now();
  Tqx_Set_Bool(q, "sending", on ? 1 : 0);
  Tqx_Set_Time(q, "ssince", now);
  Tqx_Set_Char(q, "sreason", reason.c_str());
  // Only a destination whose qname is also a device name has a device record to follow it. For a
  // class no device matches, and only the queue changes.
  if (TqxObj* dev = sim_find(st, &SimState::devices, sim_text(q, "qname"))) {
    Tqx_Set_Bool(dev, "sending", on ? 1 : 0);
    Tqx_Set_Time(dev, "ssince", now);
    Tqx_Set_Char(dev, "sreason", reason.c_str());
  }
}

void dev_send(SimState& st, const TqxObj* args, SimReply& reply) { set_sending(st, args, reply, true); }
void dev_nosend(SimState& st, const TqxObj* args, SimReply& reply) { set_sending(st, args, reply, false); }

// Receiving is kept only on the device record: no queue is touched and sim_refresh_devstate is not
// called.
void set_recving(SimState& st, const TqxObj* args, SimReply& reply, bool on) {
  TqxObj* dev = need_device(st, args, reply);
  if (dev == nullptr) return;
  Tqx_Set_Bool(dev, "recving", on ? 1 : 0);
  Tqx_Set_Time(dev, "rsince", sim_now());
  Tqx_Set_Char(dev, "rreason", on ? "" : sim_text(args, "argchr2").c_str());
}

void dev_recv(SimState& st, const TqxObj* args, SimReply& reply) { set_recving(st, args, reply, true); }
void dev_norecv(SimState& st, const TqxObj* args, SimReply& reply) { set_recving(st, args, reply, false); }

// Checks the settings of a device record being added or updated against the
// state and fills in what follows from its FIM. 0, or -1 with the reply failed.
int check_device(SimState& st, TqxObj* dev, bool check, SimReply& reply) {
  const std::string name = sim_text(dev, "destname");
  const std::string fimname = sim_text(dev, "fim");
  const TqxObj* fim = sim_find(st, &SimState::fims, fimname);
  if (fim == nullptr) {
    sim_fail(reply, "Unknown FIM " + fimname);
    return -1;
  }
  // The FIM's own fimname is written back, so the device keeps the FIM's spelling. The tests show
  // lookups ignore case, so "CX" finds "cx".
  Tqx_Set_Char(dev, "fim", Tqx_Get_Char(fim, "fimname"));
  const int32_t flags = Tqx_Get_Word(fim, "fimflags");
  // The device keeps its own copy of the FIM's flags; dev_update later copies them to the device's
  // queue.
  Tqx_Set_Word(dev, "fimflags", flags);
  const std::string line = sim_text(dev, "device");
  if ((flags & CM_FIM_DEVICE) != 0 && line.empty()) {
    sim_fail(reply, "FIM " + fimname + " needs a device");
    return -1;
  }
  // Runs only when the caller set argbool to 1 and a line is given. The path must be both readable
  // and writable by this process, and errno's text goes into the failure message.
  if (check && !line.empty() && ::access(line.c_str(), R_OK | W_OK) != 0) {
    sim_fail(reply, "Cannot access device " + line + ": " + Kut_errno_text(errno));
    return -1;
  }
  const std::string master = sim_text(dev, "destmast");
  if (!master.empty()) {
    // A device naming itself as master (compared without case) is refused with the same message as
    // a master that does not exist.
    if (Kut_strccmp(master, name) == 0 || sim_find(st, &SimState::devices, master) == nullptr) {
      sim_fail(reply, "Master device " + master + " does not exist");
      return -1;
    }
    // Naming a master always forces slave mode, overriding any devmode the record carries.
    Tqx_Set_Enum(dev, "devmode", kDvmSlave);
  }
  // An inbox is filled in only when the FIM has CM_FIM_INBOX and none was given; an inbox that was
  // given is kept.
  if ((flags & CM_FIM_INBOX) != 0 && sim_text(dev, "inbox").empty()) {
    Tqx_Set_Char(dev, "inbox", Kut_zem_adm_name());
  }
  return 0;
}

void dev_add(SimState& st, const TqxObj* args, SimReply& reply) {
  const TqxObj* given = sim_arg_obj(args, "obj-dstat", reply, "No device object supplied");
  if (given == nullptr) return;
  // Works on a copy, so the request object is not changed and the copy can be moved into the
  // state.
  TqxPtr dev(Tqx_Copy_Obj(given));
  const std::string name = sim_text(dev.get(), "destname");
  if (name.empty()) {
    sim_fail(reply, "No device specified");
    return;
  }
  // Looks in queues, not devices, so a name already used by a class or any other destination is
  // refused.
  if (sim_find(st, &SimState::queues, name) != nullptr) {
    sim_fail(reply, "Destination " + name + " already exists");
    return;
  }
  // Defaults to "cx" before the check, so when no FIM "cx" is known, adding a device without a FIM
  // fails.
  if (sim_text(dev.get(), "fim").empty()) Tqx_Set_Char(dev.get(), "fim", "cx");
  if (check_device(st, dev.get(), Tqx_Get_Bool(args, "argbool") == 1, reply) != 0) return;

  const int32_t now = sim_now();
  for (const char* field : {"enabled", "accepting", "sending", "recving"}) {
    // -1 marks a switch the request left unset: only unset switches default to on, and an explicit
    // 0 is kept.
    if (Tqx_Get_Bool(dev.get(), field) == -1) Tqx_Set_Bool(dev.get(), field, 1);
  }
  Tqx_Set_Bool(dev.get(), "tmpdwn", 0);
  // The same -1 test applies to words: an unset speed becomes 14400, spkr 0 and flow 1.
  if (Tqx_Get_Word(dev.get(), "speed") == -1) Tqx_Set_Word(dev.get(), "speed", 14400);
  if (Tqx_Get_Word(dev.get(), "spkr") == -1) Tqx_Set_Word(dev.get(), "spkr", 0);
  if (Tqx_Get_Word(dev.get(), "flow") == -1) Tqx_Set_Word(dev.get(), "flow", 1);
  for (const char* field : {"esince", "ssince", "rsince"}) Tqx_Set_Time(dev.get(), field, now);
  // dfltdest is read and then cleared on the record. The default is set by name afterwards,
  // through sim_set_default, once the device is in the state.
  const bool make_default = Tqx_Get_Bool(dev.get(), "dfltdest") == 1;
  Tqx_Set_Bool(dev.get(), "dfltdest", 0);
  sim_refresh_devstate(dev.get());

  // The queue is built from the finished record, so it gets the defaults filled in above. It must
  // be built before the next line moves dev away.
  st.queues.push_back(sim_device_queue(dev.get(), now));
  st.devices.push_back(std::move(dev));
  // Runs after both pushes, so sim_set_default can find the new destination by name.
  if (make_default) sim_set_default(st, name);
}

void dev_update(SimState& st, const TqxObj* args, SimReply& reply) {
  const TqxObj* upd = sim_arg_obj(args, "obj-dstat", reply, "No device object supplied");
  if (upd == nullptr) return;
  const std::string name = sim_text(upd, "destname");
  TqxObj* dev = sim_need(st, &SimState::devices, name, "device", reply);
  if (dev == nullptr) return;
  for (const char* field : {"destdesc", "fax", "fim", "device", "destmast", "rnp", "inbox", "script"}) {
    const std::string value = sim_text(upd, field);
    if (!value.empty()) Tqx_Set_Char(dev, field, value.c_str());
  }
  for (const char* field : {"speed", "spkr", "flow", "timeout"}) {
    if (Tqx_Get_Word(upd, field) != -1) Tqx_Set_Word(dev, field, Tqx_Get_Word(upd, field));
  }
  const int32_t devmode = Tqx_Get_Enum(upd, "devmode");
  if (devmode != -1) Tqx_Set_Enum(dev, "devmode", devmode);
  // Clearing destmast when the mode becomes master stops check_device from turning the device back
  // into a slave.
  if (devmode == kDvmMaster) Tqx_Set_Char(dev, "destmast", "");
  // The check sees the merged record. The fields copied above are already in dev, whether or not
  // it succeeds.
  if (check_device(st, dev, Tqx_Get_Bool(args, "argbool") == 1, reply) != 0) return;

  const int32_t now = sim_now();
  struct Switch {
    const char* field;
    const char* since;
    const char* reason;
  };
  // A switch changes only when given and different. For example, enabled 0 sent to an enabled
  // device sets enabled to 0, esince to now and ereason to "".
  for (const Switch& s : {Switch{"enabled", "esince", "ereason"}, Switch{"sending", "ssince", "sreason"},
                          Switch{"recving", "rsince", "rreason"}}) {
    const int32_t value = Tqx_Get_Bool(upd, s.field);
    if (value == -1 || value == Tqx_Get_Bool(dev, s.field)) continue;
    Tqx_Set_Bool(dev, s.field, value);
    Tqx_Set_Time(dev, s.since, now);
    Tqx_Set_Char(dev, s.reason, "");
  }
  // An explicit enable clears tmpdwn even when the device was already enabled and the loop skipped
  // it.
  if (Tqx_Get_Bool(upd, "enabled") == 1) Tqx_Set_Bool(dev, "tmpdwn", 0);
  sim_refresh_devstate(dev);

  TqxObj* q = sim_find(st, &SimState::queues, name);
  const int32_t accepting = Tqx_Get_Bool(upd, "accepting");
  if (accepting != -1) {
    Tqx_Set_Bool(dev, "accepting", accepting);
    // The queue's accepting, asince and areason change only when its accepting value actually
    // differs.
    if (q != nullptr && Tqx_Get_Bool(q, "accepting") != accepting) {
      Tqx_Set_Bool(q, "accepting", accepting);
      Tqx_Set_Time(q, "asince", now);
      Tqx_Set_Char(q, "areason", "");
    }
  }
  // The queue mirrors the device's description, line, FIM flags and sending state after every
  // update.
  if (q != nullptr) {
    Tqx_Set_Char(q, "qdesc", Tqx_Get_Char(dev, "destdesc"));
    Tqx_Set_Char(q, "device", Tqx_Get_Char(dev, "device"));
    Tqx_Set_Word(q, "fimflags", Tqx_Get_Word(dev, "fimflags"));
    Tqx_Set_Bool(q, "sending", Tqx_Get_Bool(dev, "sending"));
    Tqx_Set_Time(q, "ssince", Tqx_Get_Time(dev, "ssince"));
  }
  // 1 makes this device the default. 0 clears the default only when this device is the current
  // one. -1 leaves the default alone.
  const int32_t dflt = Tqx_Get_Bool(upd, "dfltdest");
  if (dflt == 1) sim_set_default(st, name);
  if (dflt == 0 && Kut_strccmp(st.defq, name) == 0) sim_set_default(st, "");
}

void dev_delete(SimState& st, const TqxObj* args, SimReply& reply) {
  TqxObj* dev = need_device(st, args, reply);
  if (dev == nullptr) return;
  const std::string name = sim_text(dev, "destname");
  // argbool set to 1 overrides both refusals below.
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
    // Each pass removes the member, so the next sim_class_of call finds another class. A class
    // whose member list becomes null is dropped.
    sim_remove_member(cls, name);
    if (sim_members(cls) == nullptr) sim_drop_queue(st, cls);
  }
  for (const TqxPtr& d : st.devices) {
    if (Kut_strccmp(sim_text(d.get(), "destmast"), name) == 0) {
      Tqx_Set_Char(d.get(), "destmast", "");
      // Former slaves lose their master and get an unset devmode.
      Tqx_Set_Enum(d.get(), "devmode", -1);
    }
  }
  // When a queue has this name, removal goes through sim_drop_queue; only a device without a queue
  // is removed from devices here.
  if (TqxObj* q = sim_find(st, &SimState::queues, name)) {
    sim_drop_queue(st, q);
  } else {
    sim_remove(st.devices, dev);
  }
}

void dev_get(SimState& st, const TqxObj* args, SimReply& reply) {
  if (TqxObj* dev = need_device(st, args, reply)) reply.obj.reset(Tqx_Copy_Obj(dev));
}

void dev_list(SimState& st, const TqxObj* /*args*/, SimReply& reply) { reply.obj = sim_copy_bag(st.devices); }

void fim_list(SimState& st, const TqxObj* /*args*/, SimReply& reply) { reply.obj = sim_copy_bag(st.fims); }

// DEVGET and DEVSTATUS both map to dev_get. The effect marks whether an operation changes the
// state or only reads it.
constexpr SimOp kOps[] = {
    {ADM_DEVENA, dev_enable, SimEffect::changes},
    {ADM_DEVDIS, dev_disable, SimEffect::changes},
    {ADM_DEVSEND, dev_send, SimEffect::changes},
    {ADM_DEVNOSEND, dev_nosend, SimEffect::changes},
    {ADM_DEVRECV, dev_recv, SimEffect::changes},
    {ADM_DEVNORECV, dev_norecv, SimEffect::changes},
    {ADM_DEVADD, dev_add, SimEffect::changes},
    {ADM_DEVUPD, dev_update, SimEffect::changes},
    {ADM_DEVDEL, dev_delete, SimEffect::changes},
    {ADM_DEVGET, dev_get, SimEffect::reads},
    {ADM_DEVSTATUS, dev_get, SimEffect::reads},
    {ADM_DEVLIST, dev_list, SimEffect::reads},
    {ADM_FIMLIST, fim_list, SimEffect::reads},
};

}  // namespace

std::span<const SimOp> sim_ops_device() { return kOps; }
