// The simulated server's state and its file.

#include "sim/state.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "common/cm_path.h"
#include "util/errno_text.h"
#include "util/kut_path.h"
#include "util/kut_string.h"
#include "xml/xml_obj.h"
#include "xml/xml_read.h"
#include "xml/xml_write.h"

namespace {

constexpr const char* kRoot = "tqxsim-state";

// The collections of the file: element name and member of the state.
struct Collection {
  const char* name;
  SimObjs SimState::*objs;
};
constexpr Collection kCollections[] = {
    {"fims", &SimState::fims},
    {"devices", &SimState::devices},
    {"queues", &SimState::queues},
    {"ilog", &SimState::ilog},
    {"olog", &SimState::olog},
};

TqxObj* find_by(const SimObjs& objs, std::string_view field, std::string_view name) {
  if (name.empty()) return nullptr;
  for (const TqxPtr& obj : objs) {
    const char* value = Tqx_Get_Char(obj.get(), field);
    if (value != nullptr && Kut_strccmp(value, name) == 0) return obj.get();
  }
  return nullptr;
}

// Appends the group `name` holding the objects' elements to root.
int add_collection(XdNode* root, const char* name, const SimObjs& objs, std::string& err) {
  XdNode* group = xd_new_grp(name);
  if (group == nullptr) {
    err = "No memory";
    return -1;
  }
  xd_add_item(root, group);
  for (const TqxPtr& obj : objs) {
    XdNode* node = xml_obj_to_xd(obj.get(), err);
    if (node == nullptr) return -1;
    xd_add_item(group, node);
  }
  return 0;
}

int read_collection(XdNode* group, SimObjs& objs, std::string& err) {
  for (XdNode* node = group->child; node != nullptr; node = node->next) {
    TqxObj* obj = xml_xd_to_obj(node, err);
    if (obj == nullptr) {
      err = std::string(group->name()) + ": " + err;
      return -1;
    }
    objs.emplace_back(obj);
  }
  return 0;
}

}  // namespace

std::string sim_state_path(const std::string& home) {
  return Kut_joinpath(cm_path_dbs_dir(home), "tqxsim-state.xml");
}

int sim_state_load(const std::string& home, SimState& st, std::string& err) {
  const std::string path = sim_state_path(home);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    err = "cannot open state file " + path + ": " + Kut_errno_text(errno);
    return -1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  const std::string body = text.str();
  XdPtr doc(xml_get(xml_memory_source(body), "", "", err));
  if (!doc || std::string_view(doc->name()) != kRoot) {
    err = "state file " + path + " is not a state document" + (err.empty() ? "" : ": " + err);
    return -1;
  }
  SimState fresh;
  fresh.home = home;
  fresh.startup = st.startup;
  for (XdNode* node = doc->child; node != nullptr; node = node->next) {
    std::string_view name = node->name();
    if (name == "defq") {
      fresh.defq = node->value();
      continue;
    }
    for (const Collection& c : kCollections) {
      if (name == c.name && read_collection(node, fresh.*c.objs, err) != 0) {
        err = "state file " + path + ": " + err;
        return -1;
      }
    }
  }
  st = std::move(fresh);
  return 0;
}

int sim_state_save(SimState& st, std::string& err) {
  XdPtr doc(xd_new_grp(kRoot));
  if (!doc) {
    err = "No memory";
    return -1;
  }
  if (!st.defq.empty()) xd_add_item(doc.get(), xd_new_item("defq", st.defq));
  for (const Collection& c : kCollections) {
    if (add_collection(doc.get(), c.name, st.*c.objs, err) != 0) return -1;
  }
  const std::string path = sim_state_path(st.home);
  const std::string tmp = path + ".new";
  if (xml_save(tmp, doc.get(), false, err) != 0) return -1;
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    err = "cannot replace state file " + path + ": " + Kut_errno_text(errno);
    std::remove(tmp.c_str());
    return -1;
  }
  st.dirty = false;
  return 0;
}

TqxObj* sim_find_fim(const SimState& st, std::string_view name) {
  return find_by(st.fims, "fimname", name);
}

TqxObj* sim_find_device(const SimState& st, std::string_view name) {
  return find_by(st.devices, "destname", name);
}

TqxObj* sim_find_queue(const SimState& st, std::string_view name) {
  return find_by(st.queues, "qname", name);
}

bool sim_remove(SimObjs& objs, const TqxObj* obj) {
  for (auto it = objs.begin(); it != objs.end(); ++it) {
    if (it->get() == obj) {
      objs.erase(it);
      return true;
    }
  }
  return false;
}

TqxPtr sim_copy_bag(const SimObjs& objs) {
  TqxBagTail bag;
  for (const TqxPtr& obj : objs) bag.append(Tqx_Bnew(Tqx_Copy_Obj(obj.get())));
  return TqxPtr(bag.take());
}

std::string sim_text(const TqxObj* obj, std::string_view field) {
  const char* value = Tqx_Get_Char(obj, field);
  return value != nullptr ? value : "";
}

TqxObj* sim_members(const TqxObj* queue) { return Tqx_Get_List(queue, "members"); }
