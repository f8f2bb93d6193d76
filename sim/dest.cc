// Destinations of the simulated server.

#include "sim/dest.h"

#include "object/enum_values.h"
#include "util/kut_string.h"

void sim_refresh_devstate(TqxObj* dstat) {
  // Only a value of exactly 1 counts as set, and enabled is checked first: a device that is
  // enabled and also marked down reads "idle" (2).
  if (Tqx_Get_Bool(dstat, "enabled") == 1) {
    Tqx_Set_Char(dstat, "devstate", "idle");
    Tqx_Set_Word(dstat, "devstatus", 2);
  } else if (Tqx_Get_Bool(dstat, "tmpdwn") == 1) {
    Tqx_Set_Char(dstat, "devstate", "down");
    Tqx_Set_Word(dstat, "devstatus", 1);
  } else {
    Tqx_Set_Char(dstat, "devstate", "disabled");
    Tqx_Set_Word(dstat, "devstatus", 0);
  }
}

// Copies name, description and line from the device, forces accepting and sending to 0 or 1, and
// sets both since times to now. The queue starts with no members and is not the default.
TqxPtr sim_device_queue(const TqxObj* dstat, int32_t now) {
  TqxPtr q(Tqx_Build_Obj("obj-qstat"));
  Tqx_Set_Char(q.get(), "qname", Tqx_Get_Char(dstat, "destname"));
  Tqx_Set_Char(q.get(), "qdesc", Tqx_Get_Char(dstat, "destdesc"));
  Tqx_Set_Char(q.get(), "device", Tqx_Get_Char(dstat, "device"));
  Tqx_Set_Enum(q.get(), "qtype", kQueDevice);
  Tqx_Set_Word(q.get(), "fimflags", Tqx_Get_Word(dstat, "fimflags"));
  Tqx_Set_Bool(q.get(), "dfltdest", 0);
  Tqx_Set_Bool(q.get(), "accepting", Tqx_Get_Bool(dstat, "accepting") == 0 ? 0 : 1);
  Tqx_Set_Bool(q.get(), "sending", Tqx_Get_Bool(dstat, "sending") == 0 ? 0 : 1);
  Tqx_Set_Time(q.get(), "asince", now);
  Tqx_Set_Time(q.get(), "ssince", now);
  Tqx_Set_Word(q.get(), "nummems", 0);
  return q;
}

bool sim_is_member(const TqxObj* queue, std::string_view device) {
  // Members match on dname regardless of case; a member without a dname never matches.
  for (TqxObj* m : TqxItems(sim_members(queue))) {
    const char* name = Tqx_Get_Char(m, "dname");
    if (name != nullptr && Kut_strccmp(name, device) == 0) return true;
  }
  return false;
}

void sim_add_member(TqxObj* queue, std::string_view device) {
  TqxObj* member = Tqx_Build_Obj("obj-class");
  Tqx_Set_Char(member, "qname", Tqx_Get_Char(queue, "qname"));
  Tqx_Set_Char(member, "dname", std::string(device).c_str());
  // The list is taken out of the queue, extended and put back, with nummems recounted from the
  // list rather than incremented.
  TqxPtr members(Tqx_Bappend(Tqx_Take_List(queue, "members").release(), Tqx_Bnew(member)));
  Tqx_Set_Word(queue, "nummems", Tqx_Bcount(members.get()));
  Tqx_Set_List(queue, "members", std::move(members));
}

bool sim_remove_member(TqxObj* queue, std::string_view device) {
  TqxObj* members = sim_members(queue);
  // Walks the bag nodes so the matching node can be passed to Tqx_Bdelete. Only the first match is
  // removed: its item is freed, its node deleted from the taken list, and the list put back with a
  // recounted nummems.
  for (TqxObj* node = members; node != nullptr; node = Tqx_Bnext(node)) {
    const char* name = Tqx_Get_Char(Tqx_Bitem(node), "dname");
    if (name == nullptr || Kut_strccmp(name, device) != 0) continue;
    Tqx_Free_Obj(Tqx_Bitem(node));
    TqxPtr rest(Tqx_Bdelete(Tqx_Take_List(queue, "members").release(), node));
    Tqx_Set_Word(queue, "nummems", Tqx_Bcount(rest.get()));
    Tqx_Set_List(queue, "members", std::move(rest));
    return true;
  }
  return false;
}

TqxObj* sim_class_of(const SimState& st, std::string_view device) {
  for (const TqxPtr& q : st.queues) {
    // Only que-class queues are searched, in state order, so a device in several classes gets the
    // first one listed.
    if (Tqx_Get_Enum(q.get(), "qtype") == kQueClass && sim_is_member(q.get(), device)) {
      return q.get();
    }
  }
  return nullptr;
}

void sim_drop_queue(SimState& st, TqxObj* queue) {
  // The name is copied before anything is removed, so it stays usable through the lookups below.
  const std::string name = sim_text(queue, "qname");
  if (Kut_strccmp(st.defq, name) == 0) st.defq.clear();
  if (Tqx_Get_Enum(queue, "qtype") == kQueDevice) {
    // A device queue shares its name with its device record, which goes with it; class queues
    // leave devices alone.
    if (TqxObj* dev = sim_find(st, &SimState::devices, name)) sim_remove(st.devices, dev);
  }
  sim_remove(st.queues, queue);
}

void sim_set_default(SimState& st, const std::string& name) {
  st.defq.clear();
  for (const TqxPtr& q : st.queues) {
    const std::string qname = sim_text(q.get(), "qname");
    // Every queue is rewritten: the one matching name regardless of case gets dfltdest 1, and defq
    // takes its stored spelling; all others get 0. When no queue matches, defq stays empty.
    const bool is_default = !name.empty() && Kut_strccmp(qname, name) == 0;
    Tqx_Set_Bool(q.get(), "dfltdest", is_default ? 1 : 0);
    if (is_default) st.defq = qname;
  }
  for (const TqxPtr& d : st.devices) {
    // Devices are matched against defq, so a device is marked only when a queue was found. For
    // example, a name "fax1" with queue "FAX1" sets defq to "FAX1" and marks a device named
    // "FAX1".
    const bool is_default = !st.defq.empty() && Kut_strccmp(sim_text(d.get(), "destname"), st.defq) == 0;
    Tqx_Set_Bool(d.get(), "dfltdest", is_default ? 1 : 0);
  }
}
