#include "config/cfg_list.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "util/kut_number.h"
#include "util/kut_string.h"

namespace {

bool begins_with_digit(std::string_view s) { return !s.empty() && s[0] >= '0' && s[0] <= '9'; }

// Decimal conversion: optional sign, then digits up to the first other
// character; 0 when there are none.
int64_t decimal(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') break;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  return static_cast<int64_t>(negative ? 0 - v : v);
}

// A name lowered as Kut_strccmp compares it.
std::string fold(std::string_view name) {
  std::string key(name);
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

// Merges a section into the list, as values or as default values; entries new
// to the list go to its front. The table's values are already free of the
// leading "!". The list's entries are found through an index, so that a large
// section merges in time proportional to its size.
void merge(CfgList& list, const CfgSection* section, bool as_default) {
  if (section == nullptr) return;
  std::unordered_map<std::string, CfgEnt*> index;
  index.reserve(list.size() + section->entries.size());
  // Back to front, so that the first of equal names (the one cfg_find_attr
  // finds) is the one indexed.
  for (auto it = list.rbegin(); it != list.rend(); ++it) index[fold(it->name)] = &*it;
  for (const CfgEnt& e : section->entries) {
    CfgEnt*& to = index[fold(e.name)];
    if (to == nullptr) {
      list.push_front(CfgEnt{e.name, std::nullopt, std::nullopt});
      to = &list.front();
    }
    (as_default ? to->deflt : to->value) = e.value;
  }
}

int set_text(std::optional<std::string>& slot, std::optional<std::string_view> text) {
  int replaced = slot ? 1 : 0;
  if (text && !text->empty() && text->front() == '!') text->remove_prefix(1);
  slot = text ? std::optional<std::string>(std::string(*text)) : std::nullopt;
  return replaced;
}

}  // namespace

CfgList& cfg_load(CfgList& list, const std::string& path, std::string_view program, std::string_view instance) {
  const CfgTbl tbl = cfg_load_tbl(path);
  merge(list, cfg_find_obj(tbl, "COMMON", ""), true);
  if (!program.empty()) {
    merge(list, cfg_find_obj(tbl, program, ""), true);
    if (!instance.empty()) merge(list, cfg_find_obj(tbl, program, instance), false);
  }
  return list;
}

CfgEnt* cfg_find_attr(CfgList& list, std::string_view name) {
  auto it = std::find_if(list.begin(), list.end(), [name](const CfgEnt& e) { return Kut_strccmp(e.name, name) == 0; });
  return it == list.end() ? nullptr : &*it;
}

const CfgEnt* cfg_find_attr(const CfgList& list, std::string_view name) {
  return cfg_find_attr(const_cast<CfgList&>(list), name);
}

CfgList cfg_find_attrs(const CfgTbl& tbl, std::string_view name) {
  CfgList out;
  for (const CfgSection& s : tbl) {
    for (const CfgEnt& e : s.entries) {
      if (Kut_strccmp(e.name, name) == 0) out.push_back(CfgEnt{s.name, e.value, std::nullopt});
    }
  }
  return out;
}

const std::string* cfg_fetch_attr(const CfgList& list, std::string_view name) {
  const CfgEnt* e = cfg_find_attr(list, name);
  if (e == nullptr) return nullptr;
  if (e->value) return &*e->value;
  return e->deflt ? &*e->deflt : nullptr;
}

std::string cfg_fetch_str(const CfgList& list, std::string_view name, std::string_view dflt) {
  const std::string* v = cfg_fetch_attr(list, name);
  return v ? *v : std::string(dflt);
}

std::string& cfg_fetch_buf(const CfgList& list, std::string_view name, std::string& buf) {
  if (const std::string* v = cfg_fetch_attr(list, name)) buf = *v;
  return buf;
}

int cfg_fetch_int(const CfgList& list, std::string_view name, int dflt) {
  const std::string* v = cfg_fetch_attr(list, name);
  return v ? static_cast<int>(decimal(*v)) : dflt;
}

int64_t cfg_fetch_long(const CfgList& list, std::string_view name, int64_t dflt) {
  const std::string* v = cfg_fetch_attr(list, name);
  return v ? decimal(*v) : dflt;
}

int64_t cfg_fetch_size(const CfgList& list, std::string_view name, int64_t dflt) {
  const std::string* v = cfg_fetch_attr(list, name);
  return v ? Kut_stol(*v) : dflt;
}

int cfg_fetch_bool(const CfgList& list, std::string_view name, int dflt) {
  const std::string* v = cfg_fetch_attr(list, name);
  if (v == nullptr || v->empty()) return dflt;
  if (begins_with_digit(*v)) return static_cast<int>(decimal(*v));
  if (Kut_strccmp(*v, "on") == 0) return 1;
  if (Kut_strccmp(*v, "off") == 0) return 0;
  switch ((*v)[0]) {
    case 'y': case 'Y': case 't': case 'T': return 1;
    case 'n': case 'N': case 'f': case 'F': return 0;
    default: return dflt;
  }
}

int cfg_set_attrval(CfgEnt& entry, std::optional<std::string_view> text) { return set_text(entry.value, text); }

int cfg_set_deflval(CfgEnt& entry, std::optional<std::string_view> text) { return set_text(entry.deflt, text); }
