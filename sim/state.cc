// The simulated server's state, its collections and its file.

#include "sim/state.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "common/cm_path.h"
#include "object/enum_values.h"
#include "sim/companies.h"
#include "sim/cron.h"
#include "sim/users.h"
#include "util/errno_text.h"
#include "util/kut_env.h"
#include "util/kut_path.h"
#include "util/kut_string.h"
#include "xml/xml_obj.h"
#include "xml/xml_read.h"
#include "xml/xml_write.h"

namespace {

// One row per part of the state file. Load, save, clear, find and mirror all walk this table. A
// row has either a text member (defq) or an object list, never both, and the row order is the
// element order in the saved document. key names the field sim_find matches on; mirror, when set,
// runs on every save.
constexpr SimCollection kCollections[] = {
    // name      object type     objects             text value        key         mirror
    {"defq",     nullptr,        nullptr,            &SimState::defq,  nullptr,    nullptr},
    {"fims",     "obj-fim",      &SimState::fims,    nullptr,          "fimname",  nullptr},
    {"devices",  "obj-dstat",    &SimState::devices, nullptr,          "destname", nullptr},
    {"queues",   "obj-qstat",    &SimState::queues,  nullptr,          "qname",    nullptr},
    {"ilog",     "obj-faxinfo",  &SimState::ilog,    nullptr,          nullptr,    nullptr},
    {"olog",     "obj-faxreq",   &SimState::olog,    nullptr,          nullptr,    nullptr},
    {"users",    "obj-user",     &SimState::users,   nullptr,          "clientid", sim_users_mirror},
    {"debug",    "obj-localtag", &SimState::debug,   nullptr,          nullptr,    nullptr},
    {"stores",   "obj-folder",   &SimState::stores,  nullptr,          "fldrdir",  nullptr},
    {"folders",  "obj-folder",   &SimState::folders, nullptr,          nullptr,    nullptr},
    {"faxes",    "obj-faxinfo",  &SimState::faxes,   nullptr,          nullptr,    nullptr},
    {"resources", "obj-resource", &SimState::resources, nullptr,       nullptr,    nullptr},
    {"persons",  "obj-person",   &SimState::persons, nullptr,          nullptr,    nullptr},
    {"groups",   "obj-group",    &SimState::groups,  nullptr,          nullptr,    nullptr},
    {"members",  "obj-member",   &SimState::members, nullptr,          nullptr,    nullptr},
    {"lcr",      "obj-reqlst",   &SimState::lcr,     nullptr,          nullptr,    nullptr},
    {"crontab",  "obj-cron",     &SimState::crontab, nullptr,          nullptr,    sim_crontab_mirror},
    {"datasources", "obj-datasource", &SimState::datasources, nullptr, "sourceid", nullptr},
    {"delegates", "obj-usralt",  &SimState::delegates, nullptr,        nullptr,    nullptr},
    {"companies", "obj-company", &SimState::companies, nullptr,        "compname", sim_companies_mirror},
};

// Exact comparison, first match; null for a name no row has.
const SimCollection* by_name(std::string_view name) {
  for (const SimCollection& c : kCollections) {
    if (name == c.name) return &c;
  }
  return nullptr;
}

// Appends the element of the collection to root (none for an unset text).
int add_collection(XdNode* root, const SimState& st, const SimCollection& c, std::string& err) {
  // An empty text is left out of the document; on load it then stays empty, because loading starts
  // from a fresh state.
  if (c.text != nullptr) {
    if (!(st.*c.text).empty()) xd_add_item(root, xd_new_item(c.name, st.*c.text));
    return 0;
  }
  // Object collections are written even when empty, so loading replaces the list rather than
  // keeping stale content.
  XdNode* group = xd_new_grp(c.name);
  if (group == nullptr) {
    err = "No memory";
    return -1;
  }
  xd_add_item(root, group);
  for (const TqxPtr& obj : st.*c.objs) {
    // On failure the partly filled group stays attached to root; the caller then drops the whole
    // document.
    XdNode* node = xml_obj_to_xd(obj.get(), err);
    if (node == nullptr) return -1;
    xd_add_item(group, node);
  }
  return 0;
}

// Reads one collection element into st, replacing what that collection
// held: 0; 1 when no collection has the element's name; -1 with a message.
int read_collection(SimState& st, XdNode* elem, std::string& err) {
  const SimCollection* c = by_name(elem->name());
  // An unknown element gives 1, which sim_state_parse does not treat as an error, so such elements
  // are skipped.
  if (c == nullptr) return 1;
  if (c->text != nullptr) {
    st.*c->text = elem->value();
    return 0;
  }
  // Objects are gathered in a local list and moved in only when all are read; a bad child leaves
  // this collection as it was.
  SimObjs objs;
  for (XdNode* node = elem->child; node != nullptr; node = node->next) {
    TqxPtr obj(xml_xd_to_obj(node, err));
    if (!obj) {
      err = std::string(c->name) + ": " + err;
      return -1;
    }
    // Each child must be of the row's object type; for example, an obj-qstat inside devices is
    // refused with both type names.
    if (!Tqx_Is_Obj_Type(obj.get(), c->objtype)) {
      err = std::string(c->name) + ": " + Tqx_Object_Type(obj.get()) + " is not " + c->objtype;
      return -1;
    }
    objs.push_back(std::move(obj));
  }
  // A collection element that appears twice in the file ends up with the contents of the later
  // one.
  st.*c->objs = std::move(objs);
  return 0;
}

}  // namespace

std::span<const SimCollection> sim_collections() { return kCollections; }

// Both kinds of members are checked because a row sets only one of them.
void sim_state_clear(SimState& st) {
  for (const SimCollection& c : kCollections) {
    if (c.objs != nullptr) (st.*c.objs).clear();
    if (c.text != nullptr) (st.*c.text).clear();
  }
}

std::string sim_state_path(const std::string& home) {
  return Kut_joinpath(cm_path_dbs_dir(home), "tqxsim-state.xml");
}

// Returns -1 when the text does not parse or its root is not SIM_STATE_ROOT (err may then be
// empty), and -2 when a collection element is bad. names gets every element seen, including
// unknown ones and the failing one. Elements read before a failure are already in st.
int sim_state_parse(std::string_view text, SimState& st, std::vector<std::string>& names, std::string& err) {
  XdPtr doc(xml_get(xml_memory_source(text), "", "", err));
  if (!doc || std::string_view(doc->name()) != SIM_STATE_ROOT) return -1;
  for (XdNode* node = doc->child; node != nullptr; node = node->next) {
    names.emplace_back(node->name());
    if (read_collection(st, node, err) < 0) return -2;
  }
  return 0;
}

// Parses into a fresh state, so st is left untouched on any failure. Only home and the runtime
// fields that the file does not hold (startup, sched, caller and log) carry over; any collection
// missing from the file ends up empty.
int sim_state_load(const std::string& home, SimState& st, std::string& err) {
  const std::string path = sim_state_path(home);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    err = "cannot open state file " + path + ": " + Kut_errno_text(errno);
    return -1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  SimState fresh;
  fresh.home = home;
  fresh.startup = st.startup;
  fresh.sched = st.sched;
  fresh.caller = st.caller;
  fresh.log = st.log;
  std::vector<std::string> names;
  const int rc = sim_state_parse(text.str(), fresh, names, err);
  if (rc == -1) {
    // The empty-err case is a wrong root, where the parser gave no message.
    err = "state file " + path + " is not a state document" + (err.empty() ? "" : ": " + err);
    return -1;
  }
  if (rc != 0) {
    err = "state file " + path + ": " + err;
    return -1;
  }
  st = std::move(fresh);
  return 0;
}

// The document is built from every row in table order and written through a sink that appends to
// text, which is cleared first.
int sim_state_text(const SimState& st, std::string& text, std::string& err) {
  XdPtr doc(xd_new_grp(SIM_STATE_ROOT));
  if (!doc) {
    err = "No memory";
    return -1;
  }
  for (const SimCollection& c : kCollections) {
    if (add_collection(doc.get(), st, c, err) != 0) return -1;
  }
  text.clear();
  const XmlWriteFn sink = [&text](std::span<const char> bytes, std::string&) {
    text.append(bytes.data(), bytes.size());
    return 0;
  };
  return xml_put(sink, doc.get(), false, err) == 0 ? 0 : -1;
}

// Stops at the first mirror that fails. Only rows with object lists set mirror, so c.objs is never
// null here.
int sim_state_mirror(const SimState& st, std::string& err) {
  for (const SimCollection& c : kCollections) {
    if (c.mirror != nullptr && c.mirror(st.home, st.*c.objs, err) != 0) return -1;
  }
  return 0;
}

// Mirrors are written before the text is built, so they may be updated even when writing the state
// file then fails. The file is written to a .new copy and renamed over the old one, so a failed
// write leaves the old file in place and the copy is removed.
int sim_state_save(const SimState& st, std::string& err) {
  std::string text;
  if (sim_state_mirror(st, err) != 0 || sim_state_text(st, text, err) != 0) return -1;
  const std::string path = sim_state_path(st.home);
  const std::string tmp = path + ".new";
  std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  // Checked after close, so a failure to write or to close both land here.
  if (!out) {
    err = "cannot write state file " + tmp + ": " + Kut_errno_text(errno);
    std::remove(tmp.c_str());
    return -1;
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    err = "cannot replace state file " + path + ": " + Kut_errno_text(errno);
    std::remove(tmp.c_str());
    return -1;
  }
  return 0;
}

// The row whose object list is objs supplies the key field. A list with no key, such as ilog or
// folders, never matches. The first object whose key field gives 0 from Kut_strccmp is returned;
// an empty name, or an object without the field, gives no match.
TqxObj* sim_find(const SimState& st, SimObjs SimState::*objs, std::string_view name) {
  if (name.empty()) return nullptr;
  for (const SimCollection& c : kCollections) {
    if (c.objs != objs || c.key == nullptr) continue;
    for (const TqxPtr& obj : st.*objs) {
      const char* value = Tqx_Get_Char(obj.get(), c.key);
      if (value != nullptr && Kut_strccmp(value, name) == 0) return obj.get();
    }
  }
  return nullptr;
}

// Matches by object identity, not by content; removes only the first match and reports whether one
// was found.
bool sim_remove(SimObjs& objs, const TqxObj* obj) {
  for (auto it = objs.begin(); it != objs.end(); ++it) {
    if (it->get() == obj) {
      objs.erase(it);
      return true;
    }
  }
  return false;
}

// Each object goes through Tqx_Copy_Obj and is appended in list order; an empty list still yields
// whatever an empty TqxBagTail takes.
TqxPtr sim_copy_bag(const SimObjs& objs) {
  TqxBagTail bag;
  for (const TqxPtr& obj : objs) bag.append(Tqx_Bnew(Tqx_Copy_Obj(obj.get())));
  return TqxPtr(bag.take());
}

// A missing field reads as "", the same as an empty one.
std::string sim_text(const TqxObj* obj, std::string_view field) {
  const char* value = Tqx_Get_Char(obj, field);
  return value != nullptr ? value : "";
}

// An empty caller is never admin. The built-in administrator name counts without a user entry;
// anyone else needs a users entry with usrmode kUsrAdmin.
bool sim_caller_is_admin(const SimState& st) {
  if (st.caller.empty()) return false;
  if (Kut_strccmp(st.caller, Kut_zem_adm_name()) == 0) return true;
  const TqxObj* user = sim_find(st, &SimState::users, st.caller);
  return user != nullptr && Tqx_Get_Enum(user, "usrmode") == kUsrAdmin;
}

TqxObj* sim_members(const TqxObj* queue) { return Tqx_Get_List(queue, "members"); }
