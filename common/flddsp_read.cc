// Text into objects (delimited values, name=value items, XML items), field
// copies between objects, and List object values joined.

#include <cctype>

#include "common/flddsp.h"
#include "common/flddsp_internal.h"
#include "xml/xd.h"

using namespace flddsp;

namespace {

bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

bool ends_value(char c, char delim) { return delim == 0 ? is_space(c) : c == delim; }

// Characters that the name/value modes escape with a backslash; the
// name/value reader takes them back.
bool escaped(char c) { return kEvalSpecials.find(c) != std::string_view::npos; }

// Takes the run of backslashes at pos into value. Before a double quote the
// run stands for half as many backslashes, and an odd run makes the quote
// part of the value (pos then moves past it); an even run leaves pos at the
// quote, which ends the value. Elsewhere the run is kept as it is.
void take_backslashes(std::string_view line, std::size_t& pos, std::string& value) {
  std::size_t end = line.find_first_not_of('\\', pos);
  if (end == std::string_view::npos) end = line.size();
  const std::size_t run = end - pos;
  pos = end;
  if (end == line.size() || line[end] != '"') {
    value.append(run, '\\');
    return;
  }
  value.append(run / 2, '\\');
  if (run % 2 == 1) {
    value += '"';
    ++pos;
  }
}

// Reads the value at pos and moves pos past the delimiter that follows it.
// A value in double quotes runs to the closing double quote. Name/value text
// (eval set) takes a backslash before \ ` " or $ inside the quotes as that
// character; delimited text reads backslashes before a double quote as
// take_backslashes does.
std::string read_value(std::string_view line, std::size_t& pos, char delim, bool eval) {
  const std::size_t n = line.size();
  while (pos < n && is_space(line[pos])) ++pos;
  std::string value;
  if (pos < n && line[pos] == '"') {
    for (++pos; pos < n && line[pos] != '"';) {
      if (line[pos] == '\\' && !eval) {
        take_backslashes(line, pos, value);
        continue;
      }
      if (eval && line[pos] == '\\' && pos + 1 < n && escaped(line[pos + 1])) ++pos;
      value += line[pos++];
    }
  } else {
    while (pos < n && !ends_value(line[pos], delim) && line[pos] != '"') {
      if (line[pos] == '\\' && !eval) {
        take_backslashes(line, pos, value);
        continue;
      }
      value += line[pos++];
    }
  }
  while (pos < n && !ends_value(line[pos], delim)) ++pos;
  if (pos < n) ++pos;
  return std::string(trim(value));
}

// An object being read: a typed object, or a List object for "obj-list".
class Target {
 public:
  bool start(std::string_view type, std::string& err) {
    err.clear();
    list_ = same(type, "obj-list");
    if (list_) return true;
    obj_.reset(Tqx_Build_Obj(type));
    if (!obj_) {
      err = "Cannot create " + std::string(type) + " object";
      return false;
    }
    return true;
  }

  // Stores the value of one field; false with a message when the object
  // refuses it.
  bool store(const TqxObj* entry, const std::string& value, std::string& err) {
    std::string_view tag = get(entry, "tgname");
    if (value.size() > CM_FLD_VALUE_MAX) {
      err = "Field \"" + std::string(tag) + "\" too long";
      return false;
    }
    bool is_time = Tqx_Get_Enum(entry, "tgtype") == TYP_TIME;
    int32_t t = is_time ? local_to_time(value) : -1;
    if (is_time && t == -1 && !value.empty() && value != "-1") return refused(tag, value, err);
    if (list_) {
      TqxPtr copy(Tqx_Copy_Obj(entry));
      std::string text = is_time ? time_to_local(t) : value;
      if (!copy || Tqx_Set_Char(copy.get(), "tgdflt", text.c_str()) != 0 ||
          !append(obj_, std::move(copy))) {
        return refused(tag, value, err);
      }
      return true;
    }
    std::string field(get(entry, "tgfield"));
    if (field.empty() || same(field, "ign")) return true;
    int rc = is_time ? Tqx_Set_Time(obj_.get(), field, t) : Tqx_Set(obj_.get(), field, value.c_str());
    // A field the type lacks is ignored; a value it cannot hold is refused.
    if (rc != 0 && Tqx_Field_Type(obj_.get(), field) > 0) return refused(tag, value, err);
    return true;
  }

  TqxPtr take() { return std::move(obj_); }

 private:
  static bool refused(std::string_view tag, std::string_view value, std::string& err) {
    err = "Cannot set field \"" + std::string(tag) + "\" to \"" + std::string(value) + "\"";
    return false;
  }

  TqxPtr obj_;
  bool list_ = false;
};

}  // namespace

TqxPtr cm_fld_str_to_obj(std::string_view type, std::string_view line, const TqxObj* list,
                         char delim, std::string& err) {
  Target target;
  if (!target.start(type, err)) return nullptr;
  std::size_t pos = 0;
  for (TqxObj* entry : TqxItems(list)) {
    if (pos >= line.size()) break;
    if (!target.store(entry, read_value(line, pos, delim, false), err)) return nullptr;
  }
  return target.take();
}

TqxPtr cm_fld_eval_to_obj(std::string_view type, std::string_view text, const TqxObj* list,
                          std::string& err) {
  Target target;
  if (!target.start(type, err)) return nullptr;
  std::size_t pos = 0;
  for (;;) {
    while (pos < text.size() && is_space(text[pos])) ++pos;
    if (pos >= text.size()) break;
    std::size_t eq = text.find('=', pos);
    if (eq == std::string_view::npos) {
      err = "No = found";
      return nullptr;
    }
    std::string_view name = trim(text.substr(pos, eq - pos));
    const TqxObj* entry = cm_fld_find(list, name);
    if (entry == nullptr) {
      err = "Field " + std::string(name) + " not in list";
      return nullptr;
    }
    pos = eq + 1;
    if (!target.store(entry, read_value(text, pos, 0, true), err)) return nullptr;
  }
  return target.take();
}

TqxPtr cm_fld_xml_to_obj(std::string_view type, const XdNode* group, const TqxObj* list,
                         std::string& err) {
  Target target;
  if (!target.start(type, err)) return nullptr;
  for (const XdNode* item = group ? group->child : nullptr; item; item = item->next) {
    const TqxObj* entry = cm_fld_find(list, item->name());
    if (entry == nullptr) {
      err = "Invalid field \"" + std::string(item->name()) + "\"";
      return nullptr;
    }
    if (!target.store(entry, item->value(), err)) return nullptr;
  }
  return target.take();
}

void cm_fld_obj_upd(TqxObj* dst, const TqxObj* src, const TqxObj* list) {
  if (dst == nullptr || src == nullptr) return;
  if (!same(sv(Tqx_Object_Type(dst)), sv(Tqx_Object_Type(src)))) return;
  if (is_list_obj(src)) {
    for (TqxObj* entry : TqxItems(list)) {
      std::string_view tag = get(entry, "tgname");
      const TqxObj* from = list_entry(src, tag);
      if (from == nullptr) continue;
      std::string value(get(from, "tgdflt"));
      TqxObj* to = list_entry(dst, tag);
      if (value == "!") {
        if (to != nullptr) Tqx_Set_Char(to, "tgdflt", "");
      } else if (to != nullptr) {
        Tqx_Set_Char(to, "tgdflt", value.c_str());
      } else if (TqxObj* copy = Tqx_Copy_Obj(from)) {
        if (TqxObj* node = Tqx_Bnew(copy)) {
          Tqx_Bappend(dst, node);
        } else {
          Tqx_Free_Obj(copy);
        }
      }
    }
    return;
  }
  char buf[TQX_BUFSZ];
  for (TqxObj* entry : TqxItems(list)) {
    std::string field(get(entry, "tgfield"));
    int32_t type = Tqx_Field_Type(src, field);
    // Only text-valued fields are copied; pointer fields own their data.
    if (type < TYP_STR || type > TYP_TIME) continue;
    const char* value = Tqx_Get(src, field, buf);
    if (value == nullptr) continue;
    std::string text = value;
    Tqx_Set(dst, field, text == "!" ? "" : text.c_str());
  }
}

int cm_fld_list_to_str(std::string& buf, const TqxObj* listobj, const TqxObj* entries) {
  for (TqxObj* entry : TqxItems(entries)) {
    if (Tqx_Get_Enum(entry, "tgtype") == TYP_LIT) {
      put(buf, get(entry, "tgdflt"));
      continue;
    }
    const TqxObj* from = list_entry(listobj, get(entry, "tgname"));
    if (from == nullptr) return -1;
    put(buf, get(from, "tgdflt"));
  }
  return 0;
}
