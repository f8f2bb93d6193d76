// Queue operations (destinations: device queues and classes): accept and
// reject, update, delete, get and list, the default destination, and the
// class members.

#include "object/adm_codes.h"
#include "object/enum_values.h"
#include "sim/dest.h"
#include "sim/handlers.h"
#include "util/kut_string.h"

namespace {

// The destination (device queue or class) named by argchr1, or null after
// failing the reply.
TqxObj* need_queue(SimState& st, const TqxObj* args, SimReply& reply) {
  return sim_arg_need(st, args, &SimState::queues, "destination", reply);
}

// asince is stamped on every call, even when the flag does not change, so accepting an already
// accepting queue still moves its time.
void set_accepting(SimState& st, TqxObj* q, bool on, const std::string& reason) {
  Tqx_Set_Bool(q, "accepting", on ? 1 : 0);
  Tqx_Set_Time(q, "asince", sim_now());
  // A reason is kept only while the queue rejects; accepting clears it.
  Tqx_Set_Char(q, "areason", on ? "" : reason.c_str());
  // A device of the same name gets the same flag, so the device and its queue agree.
  if (TqxObj* dev = sim_find(st, &SimState::devices, sim_text(q, "qname"))) {
    Tqx_Set_Bool(dev, "accepting", on ? 1 : 0);
  }
}

// Accepting takes no reason, so any earlier reject reason is cleared.
void que_accept(SimState& st, const TqxObj* args, SimReply& reply) {
  if (TqxObj* q = need_queue(st, args, reply)) set_accepting(st, q, true, "");
}

void que_reject(SimState& st, const TqxObj* args, SimReply& reply) {
  // The reject reason comes from argchr2 and may be empty.
  if (TqxObj* q = need_queue(st, args, reply)) set_accepting(st, q, false, sim_text(args, "argchr2"));
}

// Applies the set fields of a class settings object (qdesc, accepting,
// sending, dfltdest) to a queue.
void apply_settings(SimState& st, TqxObj* q, const TqxObj* settings) {
  // An empty qdesc in the settings leaves the queue's description as it was.
  const std::string desc = sim_text(settings, "qdesc");
  if (!desc.empty()) Tqx_Set_Char(q, "qdesc", desc.c_str());
  // -1 means the settings leave accepting unset. The flag only goes through set_accepting when it
  // differs from the queue's, so asince moves only on a real change.
  const int32_t accepting = Tqx_Get_Bool(settings, "accepting");
  if (accepting != -1 && accepting != Tqx_Get_Bool(q, "accepting")) set_accepting(st, q, accepting == 1, "");
  const int32_t sending = Tqx_Get_Bool(settings, "sending");
  // Sending follows the same rule: -1 or an equal value changes nothing, while a change stamps
  // ssince, clears sreason and mirrors the flag onto a device of the same name.
  if (sending != -1 && sending != Tqx_Get_Bool(q, "sending")) {
    Tqx_Set_Bool(q, "sending", sending);
    Tqx_Set_Time(q, "ssince", sim_now());
    Tqx_Set_Char(q, "sreason", "");
    if (TqxObj* dev = sim_find(st, &SimState::devices, sim_text(q, "qname"))) {
      Tqx_Set_Bool(dev, "sending", sending);
    }
  }
  const std::string name = sim_text(q, "qname");
  const int32_t dflt = Tqx_Get_Bool(settings, "dfltdest");
  // dfltdest 1 makes this queue the default.
  if (dflt == 1) sim_set_default(st, name);
  // dfltdest 0 clears the default only when this queue is the current one (compared without case);
  // -1 leaves the default alone.
  if (dflt == 0 && Kut_strccmp(st.defq, name) == 0) sim_set_default(st, "");
}

void que_update(SimState& st, const TqxObj* args, SimReply& reply) {
  // An update names its queue by qname inside the obj-qstat, not by argchr1.
  const TqxObj* settings = sim_arg_obj(args, "obj-qstat", reply, "No queue object supplied");
  if (settings == nullptr) return;
  TqxObj* q = sim_need(st, &SimState::queues, sim_text(settings, "qname"), "destination", reply);
  if (q != nullptr) apply_settings(st, q, settings);
}

void que_delete(SimState& st, const TqxObj* args, SimReply& reply) {
  TqxObj* q = need_queue(st, args, reply);
  if (q == nullptr) return;
  // Only classes may be deleted; device queues are refused.
  if (Tqx_Get_Enum(q, "qtype") != kQueClass) {
    sim_fail(reply, "Destination " + sim_text(q, "qname") + " is a device, not a class");
    return;
  }
  sim_drop_queue(st, q);
}

void que_get(SimState& st, const TqxObj* args, SimReply& reply) {
  // The reply gets a copy, so later changes to the state do not reach it.
  if (TqxObj* q = need_queue(st, args, reply)) reply.obj.reset(Tqx_Copy_Obj(q));
}

void que_list(SimState& st, const TqxObj* /*args*/, SimReply& reply) { reply.obj = sim_copy_bag(st.queues); }

void que_get_default(SimState& st, const TqxObj* /*args*/, SimReply& reply) {
  // An empty defq, or one naming a queue that no longer exists, both end in this failure.
  TqxObj* q = sim_find(st, &SimState::queues, st.defq);
  if (q == nullptr) {
    sim_fail(reply, "No default destination");
    return;
  }
  reply.obj.reset(Tqx_Copy_Obj(q));
}

void que_set_default(SimState& st, const TqxObj* args, SimReply& reply) {
  if (TqxObj* q = need_queue(st, args, reply)) sim_set_default(st, sim_text(q, "qname"));
}

// Adds the device argchr1 to the class named by the settings in argvobj,
// creating the class on first use. Answers 1 when it created the class, else 0.
void cls_add(SimState& st, const TqxObj* args, SimReply& reply) {
  const TqxObj* settings = Tqx_Get_Obj(args, "argvobj");
  const std::string name = sim_text(settings, "qname");
  const std::string device = sim_text(args, "argchr1");
  if (name.empty()) {
    sim_fail(reply, "No class specified");
    return;
  }
  // The device must exist before anything is created.
  const TqxObj* dev = sim_need(st, &SimState::devices, device, "device", reply);
  if (dev == nullptr) return;
  TqxObj* q = sim_find(st, &SimState::queues, name);
  // A device queue of the same name blocks the add, because one name cannot be both.
  if (q != nullptr && Tqx_Get_Enum(q, "qtype") != kQueClass) {
    sim_fail(reply, "Destination " + name + " is a device, not a class");
    return;
  }
  if (q != nullptr && sim_is_member(q, device)) {
    sim_fail(reply, "Device " + device + " is already a member of class " + name);
    return;
  }
  // A new class starts accepting and sending, stamped now, not the default and with nummems 0. It
  // is pushed into the queues before its settings are applied.
  const bool created = q == nullptr;
  if (created) {
    TqxPtr cls(Tqx_Build_Obj("obj-qstat"));
    const int32_t now = sim_now();
    Tqx_Set_Char(cls.get(), "qname", name.c_str());
    Tqx_Set_Enum(cls.get(), "qtype", kQueClass);
    Tqx_Set_Bool(cls.get(), "dfltdest", 0);
    Tqx_Set_Bool(cls.get(), "accepting", 1);
    Tqx_Set_Bool(cls.get(), "sending", 1);
    Tqx_Set_Time(cls.get(), "asince", now);
    Tqx_Set_Time(cls.get(), "ssince", now);
    Tqx_Set_Word(cls.get(), "nummems", 0);
    // q stays valid after the move, because the vector holds the same owned object.
    q = cls.get();
    st.queues.push_back(std::move(cls));
  }
  // The member stored is the device's destname.
  sim_add_member(q, sim_text(dev, "destname"));
  // Settings apply to new and existing classes alike, so an add can also change the description,
  // the flags or the default.
  apply_settings(st, q, settings);
  reply.obj = sim_number(created ? 1 : 0);
}

// Removes the device from the class; a class left without members is
// deleted. Answers the number of members left (0: the class is gone).
void cls_delete(SimState& st, const TqxObj* args, SimReply& reply) {
  // The class and the device both come from argvobj (qname and dname), not from argchr1.
  const TqxObj* member = Tqx_Get_Obj(args, "argvobj");
  const std::string name = sim_text(member, "qname");
  const std::string device = sim_text(member, "dname");
  TqxObj* q = sim_find(st, &SimState::queues, name);
  // A missing name and a device queue both fail as a class that does not exist.
  if (q == nullptr || Tqx_Get_Enum(q, "qtype") != kQueClass) {
    sim_fail(reply, "Class " + name + " does not exist");
    return;
  }
  if (!sim_remove_member(q, device)) {
    sim_fail(reply, "Device " + device + " is not a member of class " + name);
    return;
  }
  // For example, removing one device from a class of two answers 1. Removing the last one drops
  // the class and answers 0.
  const int32_t left = Tqx_Bcount(sim_members(q));
  if (left == 0) sim_drop_queue(st, q);
  reply.obj = sim_number(left);
}

// Each request code is paired with its handler and whether it reads or changes the state; get,
// list and get-default are the only reads.
constexpr SimOp kOps[] = {
    {ADM_QUEACC, que_accept, SimEffect::changes},
    {ADM_QUEREJ, que_reject, SimEffect::changes},
    {ADM_QUEUPD, que_update, SimEffect::changes},
    {ADM_QUEDEL, que_delete, SimEffect::changes},
    {ADM_QUEGET, que_get, SimEffect::reads},
    {ADM_QUELIST, que_list, SimEffect::reads},
    {ADM_QUEGDF, que_get_default, SimEffect::reads},
    {ADM_QUESDF, que_set_default, SimEffect::changes},
    {ADM_CLSADD, cls_add, SimEffect::changes},
    {ADM_CLSDEL, cls_delete, SimEffect::changes},
};

}  // namespace

// The span covers the static table, so it stays valid for the whole program.
std::span<const SimOp> sim_ops_queue() { return kOps; }
