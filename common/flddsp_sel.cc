// Field lists: lookup, selection by tag names, and lists from static tables.

#include <cctype>

#include "common/flddsp.h"
#include "common/flddsp_internal.h"

using namespace flddsp;

namespace flddsp {

// On success the node owns item, so item is released; on failure item is still owned and freed by
// its TqxPtr. When Tqx_Bappend returns a head other than list's (as when list starts empty), list
// is pointed at it; releasing first keeps reset from freeing the old pointer.
bool append(TqxPtr& list, TqxPtr item) {
  TqxObj* node = Tqx_Bnew(item.get());
  if (node == nullptr) return false;
  item.release();
  TqxObj* head = Tqx_Bappend(list.get(), node);
  if (head != list.get()) {
    list.release();
    list.reset(head);
  }
  return true;
}

}  // namespace flddsp

namespace {

// A new entry with tgname and tgfield set to name, or null.
TqxPtr new_entry(std::string_view name) {
  // The same name goes into tgname and tgfield; any failed step frees the entry and returns null.
  TqxPtr entry(Tqx_Build_Obj("obj-dbfld"));
  std::string n(name);
  if (!entry || Tqx_Set_Char(entry.get(), "tgname", n.c_str()) != 0 ||
      Tqx_Set_Char(entry.get(), "tgfield", n.c_str()) != 0) {
    return nullptr;
  }
  return entry;
}

// How a name missing from the master list is handled.
enum class Missing { kFail, kIgnore, kLiteral };

// Names are split at any character of separators. Letting at reach names.size() visits a trailing
// empty piece, which is skipped like any other empty name. A list left with no entries is returned
// as null with err empty.
TqxPtr select(const TqxObj* master, std::string_view names, std::string_view separators,
              Missing missing, std::string& err) {
  err.clear();
  if (master == nullptr) {
    err = "No field list specified";
    return nullptr;
  }
  if (trim(names).empty()) names = "all";
  TqxPtr list;
  std::size_t at = 0;
  while (at <= names.size()) {
    std::size_t end = names.find_first_of(separators, at);
    if (end == std::string_view::npos) end = names.size();
    std::string_view name = trim(names.substr(at, end - at));
    at = end + 1;
    if (name.empty()) continue;
    if (same(name, "all")) {
      TqxObj* copy = Tqx_Copy_List(master);
      if (copy == nullptr) {
        err = "Error copying field list";
        return nullptr;
      }
      // The copied master list is chained on whole, and list is pointed at the returned head.
      TqxObj* head = Tqx_Bappend(list.get(), copy);
      list.release();
      list.reset(head);
      continue;
    }
    TqxPtr entry;
    // "ign" is never looked up, so it always takes the missing-name path and becomes an "ign"
    // entry in every mode.
    const TqxObj* found = same(name, "ign") ? nullptr : cm_fld_find(master, name);
    if (found != nullptr) {
      entry.reset(Tqx_Copy_Obj(found));
      if (!entry) {
        err = "Error copying field entry";
        return nullptr;
      }
      if (!append(list, std::move(entry))) {
        err = "Error creating list entry";
        return nullptr;
      }
      continue;
    }
    if (!same(name, "ign") && missing == Missing::kFail) {
      err = "Invalid tag " + std::string(name);
      return nullptr;
    }
    if (!same(name, "ign") && missing == Missing::kLiteral) {
      // A literal entry is named "lit", has type TYP_LIT and keeps the original name text in
      // tgdflt, which the writers print as is.
      entry = new_entry("lit");
      std::string text(name);
      if (entry && (Tqx_Set_Enum(entry.get(), "tgtype", TYP_LIT) != 0 ||
                    Tqx_Set_Char(entry.get(), "tgdflt", text.c_str()) != 0)) {
        entry.reset();
      }
    } else {
      entry = new_entry("ign");
    }
    if (!entry) {
      err = "Cannot create field entry";
      return nullptr;
    }
    if (!append(list, std::move(entry))) {
      err = "Cannot create list entry";
      return nullptr;
    }
  }
  return list;
}

}  // namespace

// Tags are compared with same(); the first matching entry wins, and an empty tag never matches.
TqxObj* cm_fld_find(const TqxObj* list, std::string_view tagname) {
  if (tagname.empty()) return nullptr;
  for (TqxObj* entry : TqxItems(list)) {
    if (same(get(entry, "tgname"), tagname)) return entry;
  }
  return nullptr;
}

TqxPtr cm_fld_validate(const TqxObj* masterlist, CmText names, char delim, bool lenient,
                       std::string& err) {
  // The view has length 1, so the separator is exactly delim, even when delim is 0.
  char sep[2] = {delim, 0};
  return select(masterlist, names, std::string_view(sep, 1), lenient ? Missing::kIgnore : Missing::kFail,
                err);
}

TqxPtr cm_fld_display(const TqxObj* masterlist, CmText spec, std::string_view separators,
                      std::string& err) {
  return select(masterlist, spec, separators, Missing::kLiteral, err);
}

// An empty tag ends the table, and "all" and "ign" rows are skipped because select gives those
// names their own meaning. A row that fails any set is dropped silently.
TqxPtr cm_fld_list(std::span<const CmFldDef> table) {
  TqxPtr list;
  for (const CmFldDef& row : table) {
    std::string_view tag = sv(row.tag);
    if (tag.empty()) break;
    if (same(tag, "all") || same(tag, "ign")) continue;
    TqxPtr entry(Tqx_Build_Obj("obj-dbfld"));
    if (!entry) continue;
    TqxObj* e = entry.get();
    bool ok = Tqx_Set_Char(e, "tgfield", row.field) == 0 && Tqx_Set_Char(e, "tgname", row.tag) == 0 &&
              Tqx_Set_Char(e, "tgdesc", row.desc) == 0 && Tqx_Set_Char(e, "tgdflt", row.dflt) == 0 &&
              Tqx_Set_Enum(e, "tgtype", row.type) == 0 && Tqx_Set_Word(e, "tglen", row.length) == 0 &&
              Tqx_Set_Word(e, "tgoffset", row.offset) == 0;
    if (ok) append(list, std::move(entry));
  }
  return list;
}

TqxPtr cm_idx_list(std::span<const CmIdxDef> table) {
  TqxPtr list;
  for (const CmIdxDef& row : table) {
    if (row.uniq == -1) break;
    TqxPtr idx(Tqx_Build_Obj("obj-dbidx"));
    if (!idx) continue;
    TqxPtr names;
    // A row without names gets an empty sublist; idxnum is still row.count even when some names
    // could not be set.
    for (int32_t i = 0; row.names != nullptr && i < row.count; ++i) {
      TqxPtr entry(Tqx_Build_Obj("obj-dbfld"));
      if (entry && Tqx_Set_Char(entry.get(), "tgname", row.names[i]) == 0) {
        append(names, std::move(entry));
      }
    }
    Tqx_Set_Bool(idx.get(), "idxuniq", row.uniq);
    Tqx_Set_Word(idx.get(), "idxnum", row.count);
    Tqx_Set_List(idx.get(), "idxlist", std::move(names));
    append(list, std::move(idx));
  }
  return list;
}
