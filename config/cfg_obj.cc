/*
 * Moves single INI entries between a file and obj-ini objects, whose fields are read and written
 * as text. Reading calls load the table with cfg_load_tbl and build objects through make_ini.
 * Changing calls run check_object, then load_for_rewrite, change the table through set_entry,
 * cfg_add_ent or cfg_del_object, and save the whole table back; a refusal from load_for_rewrite
 * stops them before anything is written.
 */
#include "config/cfg_obj.h"

#include "util/errno_text.h"

namespace {

// A missing field and an empty one both give the empty view, so every emptiness test below treats
// them alike; the view points into the text Tqx_Get_Char returned.
std::string_view field(const TqxObj* obj, std::string_view name) {
  const char* v = Tqx_Get_Char(obj, name);
  return v ? std::string_view(v) : std::string_view();
}

bool set_field(TqxObj* obj, std::string_view name, std::string_view value) {
  return Tqx_Set_Char(obj, name, std::string(value).c_str()) == 0;
}

// Checks the object and its names. With need_entry, an entry name is needed.
bool check_object(const TqxObj* obj, bool need_entry, std::string& err) {
  // The tests run in this order, so an object lacking both names reports only the object name; on
  // success err is left as it is.
  if (obj == nullptr) {
    err = "NULL object";
  } else if (field(obj, "objname").empty()) {
    err = "NULL object name";
  } else if (need_entry && field(obj, "cfgname").empty()) {
    err = "NULL entry name";
  } else {
    return true;
  }
  return false;
}

// Loads the table of path for a rewrite. false, with the reason in err, when
// the file exists but was not read to its end.
bool load_for_rewrite(const std::string& path, CfgTbl& tbl, CfgReadResult& read) {
  read = cfg_read_tbl(path, tbl);
  // A missing file counts as read, so setting into a file not yet there creates it.
  return read.end == CfgReadEnd::complete || read.end == CfgReadEnd::missing;
}

std::string refusal(const std::string& path, const CfgReadResult& read) {
  if (read.end == CfgReadEnd::unreadable) return "cannot read " + path + ": " + Kut_errno_text(read.error);
  return path + " line " + std::to_string(read.line) + " is not an ini line; file left unchanged";
}

const CfgEnt* find_entry(const CfgSection* section, std::string_view name) {
  return section ? cfg_find_ent(*section, name) : nullptr;
}

// Saves tbl; on failure err is prefix and the reason.
int save(const CfgTbl& tbl, const std::string& path, const char* prefix, std::string& err) {
  std::string why;
  if (cfg_save_tbl(tbl, path, why) == 0) return 0;
  err = prefix + why;
  return -1;
}

// A new obj-ini, or null when memory is short or a text does not fit.
TqxPtr make_ini(const CfgSection& s, const CfgEnt& e, std::string_view cfgtype, std::string& err) {
  TqxPtr ini(Tqx_Build_Obj("obj-ini"));
  if (!ini) {
    err = "No memory";
    return nullptr;
  }
  // cfgdata takes the value, else the default value; with neither it is left unset.
  const std::string* data = e.value ? &*e.value : (e.deflt ? &*e.deflt : nullptr);
  if (!set_field(ini.get(), "objname", s.name) || !set_field(ini.get(), "instname", s.instance) ||
      !set_field(ini.get(), "cfgname", e.name) || !set_field(ini.get(), "cfgtype", cfgtype)) {
    // A failed set leaves a message in err, but the object is still returned; cfg_obj_get drops it
    // on any message, while cfg_obj_cfg_to_ini keeps it.
    err = "Name too long in section " + s.name;
  }
  if (data && !set_field(ini.get(), "cfgdata", *data)) err = "Value of " + e.name + " in " + s.name + " too long";
  return ini;
}

// Sets the entry obj names to value; an empty value is kept as one.
void set_entry(CfgTbl& tbl, const TqxObj* obj, std::string_view value) {
  cfg_add_entry(tbl, field(obj, "objname"), field(obj, "instname"), field(obj, "cfgname"), value);
}

}  // namespace

TqxPtr cfg_obj_cfg_to_ini(const CfgTbl& tbl, std::string_view cfgtype, std::string& err) {
  TqxObj* bag = nullptr;
  TqxObj* last = nullptr;
  for (const CfgSection& s : tbl) {
    for (const CfgEnt& e : s.entries) {
      TqxPtr ini = make_ini(s, e, cfgtype, err);
      // ini is released only after Tqx_Bnew gives a node, so when Bnew fails the object is still
      // freed by its TqxPtr.
      TqxObj* node = ini ? Tqx_Bnew(ini.get()) : nullptr;
      if (node == nullptr) {
        err = "No memory";
        // On failure the objects linked so far are returned with err No memory, which replaces any
        // message from make_ini.
        return TqxPtr(bag);
      }
      ini.release();
      bag = bag ? bag : node;
      Tqx_Binsert(last, node);
      last = node;
    }
  }
  return TqxPtr(bag);
}

void cfg_obj_ini_to_cfg(const TqxObj* list, CfgTbl& tbl) {
  for (TqxObj* ini : TqxItems(list)) {
    if (field(ini, "objname").empty() || field(ini, "cfgname").empty()) continue;
    set_entry(tbl, ini, field(ini, "cfgdata"));
  }
}

TqxPtr cfg_obj_lst(const std::string& path, std::string_view cfgtype, std::string& err) {
  err.clear();
  return cfg_obj_cfg_to_ini(cfg_load_tbl(path), cfgtype, err);
}

TqxPtr cfg_obj_get(const std::string& path, const TqxObj* obj, std::string& err) {
  err.clear();
  if (!check_object(obj, true, err)) return nullptr;
  CfgTbl tbl = cfg_load_tbl(path);
  const CfgSection* section = cfg_find_obj(tbl, field(obj, "objname"), field(obj, "instname"));
  if (section == nullptr) {
    err = "This object does not exist: " + std::string(field(obj, "objname"));
    return nullptr;
  }
  const CfgEnt* entry = find_entry(section, field(obj, "cfgname"));
  if (entry == nullptr) return nullptr;
  // The returned object carries the names as obj spells them, not as the file does, and cfgtype
  // comes from obj.
  CfgSection named{std::string(field(obj, "objname")), std::string(field(obj, "instname")), {}};
  CfgEnt copy{std::string(field(obj, "cfgname")), entry->value, entry->deflt};
  TqxPtr ini = make_ini(named, copy, field(obj, "cfgtype"), err);
  if (!err.empty()) return nullptr;
  return ini;
}

int cfg_obj_set(const std::string& path, const TqxObj* obj, std::string& err) {
  err.clear();
  if (!check_object(obj, true, err)) return -1;
  CfgTbl tbl;
  CfgReadResult read;
  // Refusing here, before set_entry, keeps a partly read table from being saved over the file's
  // unread rest.
  if (!load_for_rewrite(path, tbl, read)) {
    err = "Cannot save ini entry: " + refusal(path, read);
    return -1;
  }
  set_entry(tbl, obj, field(obj, "cfgdata"));
  return save(tbl, path, "Cannot save ini entry: ", err);
}

int cfg_obj_chk(const std::string& path, const TqxObj* obj, std::string& err) {
  err.clear();
  if (!check_object(obj, true, err)) return -1;
  CfgTbl tbl;
  CfgReadResult read;
  bool complete = load_for_rewrite(path, tbl, read);
  // The lookup runs even when reading stopped early, so an entry found before the bad line still
  // gives 1; only the add path needs the whole file.
  if (find_entry(cfg_find_obj(tbl, field(obj, "objname"), field(obj, "instname")), field(obj, "cfgname"))) {
    return 1;
  }
  if (!complete) {
    err = "Cannot save ini entry: " + refusal(path, read);
    return -1;
  }
  set_entry(tbl, obj, field(obj, "cfgdata"));
  return save(tbl, path, "Cannot save ini entry: ", err);
}

int cfg_obj_del(const std::string& path, const TqxObj* obj, std::string& err) {
  err.clear();
  if (!check_object(obj, false, err)) return -1;
  CfgTbl tbl;
  CfgReadResult read;
  if (!load_for_rewrite(path, tbl, read)) {
    err = "Cannot save ini table: " + refusal(path, read);
    return -1;
  }
  std::string_view name = field(obj, "objname");
  std::string_view instance = field(obj, "instname");
  std::string_view entry = field(obj, "cfgname");
  if (!entry.empty()) {
    CfgSection* section = cfg_find_obj(tbl, name, instance);
    // find_entry also gives null when the section is absent, so section is dereferenced only once
    // it is known to exist.
    if (find_entry(section, entry) == nullptr) return 1;
    cfg_add_ent(*section, entry, std::nullopt);
  } else {
    std::size_t before = tbl.size();
    // An unchanged section count means cfg_del_object removed nothing, so the call reports 1
    // without writing.
    if (cfg_del_object(tbl, name, instance).size() == before) return 1;
  }
  return save(tbl, path, "Cannot save ini table: ", err);
}

int cfg_obj_sav(const std::string& path, const TqxObj* list, int merge, std::string& err) {
  err.clear();
  CfgTbl tbl;
  // Without merge the file is never read, so an unreadable or partly readable file is replaced by
  // the objects alone.
  if (merge) {
    CfgReadResult read;
    if (!load_for_rewrite(path, tbl, read)) {
      err = "Cannot save ini file: " + refusal(path, read);
      return -1;
    }
  }
  cfg_obj_ini_to_cfg(list, tbl);
  return save(tbl, path, "Cannot save ini file: ", err);
}
