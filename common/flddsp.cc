// The field display object: options, validation, and printing one object
// at a time with paging, headers, hooks and XML list brackets.

#include "common/flddsp.h"

#include <cctype>
#include <cstdlib>

#include "common/cm_codes.h"
#include "common/cm_print.h"
#include "common/flddsp_internal.h"
#include "config/cfg_list.h"
#include "util/kut_string.h"
#include "xml/xd.h"
#include "xml/xml_obj.h"
#include "xml/xml_write.h"

using namespace flddsp;

namespace {

// The output modes as the F option names them, in the order they are tried.
struct ModeRow {
  const char* keyword;
  int mode;
  char delim;
  int quoting;
};

// select_mode scans these rows front to back. kModes[0] (csv) is the default once tags are given,
// and cm_flddsp_ini falls back to kModes[7] (fmt=), so those two rows must keep their places. The
// quoting column is 1 for always, -1 for only when needed and 0 for never.
constexpr ModeRow kModes[] = {
    {"csv", CM_FLD_CSV, ',', 1},
    {"pipe", CM_FLD_PIPE, '|', -1},
    {"tab", CM_FLD_TAB, '\t', 1},
    {"tag", CM_FLD_TAG, '\n', 1},
    {"eval", CM_FLD_EVAL, ' ', 1},
    {"tcl", CM_FLD_TCL, ' ', 1},
    {"xml", CM_FLD_XML, ' ', 0},
    {"fmt=", CM_FLD_FMT, ' ', 0},
    {"tpl=", CM_FLD_TPL, ' ', 0},
    {"json", CM_FLD_JSON, ' ', 0},
};

// Mode, delimiter and quoting are overwritten together, so an F option undoes any delim or quotes
// set by an earlier Z option.
void set_mode(CmFldDsp* fd, const ModeRow& row) {
  fd->mode = row.mode;
  fd->delim = row.delim;
  fd->quoting = row.quoting;
}

// Selects the mode the keyword begins with; false when none.
bool select_mode(CmFldDsp* fd, std::string_view arg) {
  for (const ModeRow& row : kModes) {
    std::string_view key = row.keyword;
    // An argument shorter than the keyword is skipped before Kut_strccmpn is called. The first row
    // that matches wins.
    if (arg.size() < key.size() || Kut_strccmpn(key, arg) != 0) continue;
    set_mode(fd, row);
    fd->format.reset();
    // For fmt= and tpl=, the rest after the keyword becomes the format; for example, "tpl=${name}"
    // gives the format "${name}". The reset above clears any earlier format in every other mode,
    // so those modes print the generated header line.
    if (key.back() == '=') fd->format = arg.substr(key.size());
    return true;
  }
  return false;
}

// A text shorter than the word is never a match. Otherwise the comparison is the same one
// select_mode uses.
bool begins(std::string_view text, std::string_view word) {
  return text.size() >= word.size() && Kut_strccmpn(word, text) == 0;
}

// Any text starting with "on" or "off" counts as a switch, so a header text such as "online" turns
// the header on without setting any text. Every other text is kept as the header and also turns it
// on.
void set_header(CmFldDsp* fd, std::string_view arg) {
  fd->header_set = true;
  if (begins(arg, "on")) {
    fd->header_on = true;
  } else if (begins(arg, "off")) {
    fd->header_on = false;
  } else {
    fd->header_on = true;
    fd->header = arg;
  }
}

// The argument is split at ";" and each piece at its first "=", with both sides trimmed. Pieces
// without "=", or with an empty key or value, are skipped. Only the first character of a delim
// value is used, and an unknown quotes word leaves quoting unchanged. Example: "delim =
// |;quotes=none" gives delim '|' and quoting 0.
void set_pairs(CmFldDsp* fd, std::string_view arg) {
  while (!arg.empty()) {
    std::size_t semi = arg.find(';');
    std::string_view pair = arg.substr(0, semi);
    arg = semi == std::string_view::npos ? std::string_view() : arg.substr(semi + 1);
    std::size_t eq = pair.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view key = trim(pair.substr(0, eq));
    std::string_view value = trim(pair.substr(eq + 1));
    if (key.empty() || value.empty()) continue;
    if (Kut_strccmp(key, "delim") == 0) {
      fd->delim = value[0];
    } else if (Kut_strccmp(key, "quotes") == 0) {
      if (Kut_strccmp(value, "always") == 0) fd->quoting = 1;
      if (Kut_strccmp(value, "none") == 0) fd->quoting = 0;
      if (Kut_strccmp(value, "ifneeded") == 0) fd->quoting = -1;
    }
  }
}

// The modes whose output is plain text for people; they have a header line.
bool is_plain(int mode) {
  return mode == CM_FLD_FMT || mode == CM_FLD_CSV || mode == CM_FLD_PIPE || mode == CM_FLD_TAB ||
         mode == CM_FLD_TPL;
}

bool has_header(int mode) { return is_plain(mode); }

// In these modes tag names become variable names, so cm_flddsp_validate checks that they are
// identifiers.
bool names_values(int mode) {
  return mode == CM_FLD_TAG || mode == CM_FLD_EVAL || mode == CM_FLD_TCL;
}

// Writes an object's element group, as an entry of the open list or as a
// document of its own.
void write_group(CmFldSink out, const CmFldDsp* fd, const XdNode* group) {
  // The callback forwards each chunk of XML text to the sink and always returns 0.
  XmlWriteFn sink = [out](std::span<const char> bytes, std::string&) {
    out.write(std::string_view(bytes.data(), bytes.size()));
    return 0;
  };
  std::string err;
  // Outside a list the group is written as a complete document. Inside an open obj-list it is
  // written at depth 1, and the buffered text is flushed only when xml_save_list returns 0.
  if (!fd->in_list) {
    xml_put(sink, group, false, err);
    return;
  }
  XmlWriteState st;
  st.write = &sink;
  st.errbuf = &err;
  st.depth = 1;
  if (xml_save_list(st, group) == 0) st.flush();
}

}  // namespace

// A string target takes precedence over a stream. A sink with neither writes nothing.
void CmFldSink::write(std::string_view text) const {
  if (out_ != nullptr) {
    out_->append(text);
  } else if (stream_ != nullptr) {
    std::fwrite(text.data(), 1, text.size(), stream_);
  }
}

// The reset also drops any hook, field list and list state, so init must come before any options
// are applied.
CmFldDsp* cm_flddsp_init(CmFldDsp* fd, const TqxObj* context) {
  if (fd == nullptr) return nullptr;
  *fd = CmFldDsp{};
  fd->language = cm_lang_id(Tqx_Get_Char(context, "language"));
  return fd;
}

// Only the field list is released, because the texts are borrowed.
void cm_flddsp_free(CmFldDsp* fd) {
  if (fd != nullptr) fd->fields.reset();
}

int cm_flddsp_opt(CmFldDsp* fd, char letter, const char* arg, std::string& err) {
  err.clear();
  if (fd == nullptr) {
    err = "NULL data pointer";
    return -1;
  }
  std::string_view text = sv(arg);
  switch (letter) {
    case 'f':
      if (text.empty()) {
        err = "No tags specified";
        return -1;
      }
      fd->tags = text;
      // A field list implies csv only while no mode has been chosen, so an F option given before
      // or after f is kept.
      if (fd->mode == CM_FLD_NONE) set_mode(fd, kModes[0]);
      return 0;
    case 'F':
      if (text.empty()) {
        err = "No output mode specified";
        return -1;
      }
      if (!select_mode(fd, text)) {
        err = "Invalid format type " + std::string(text);
        return -1;
      }
      return 0;
    case 'h':
      // A bare h turns the header on. An empty argument instead reaches set_header and is kept as
      // an empty header text.
      if (arg == nullptr) {
        fd->header_set = fd->header_on = true;
      } else {
        set_header(fd, text);
      }
      return 0;
    case 'l':
      // Zero, negative or non-numeric counts mean no paging, because cm_flddsp_output pages only
      // when the count is above 0.
      fd->recs_per_page = arg ? std::atoi(arg) : 0;
      return 0;
    case 'L':
      fd->language = cm_lang_id(text);
      return 0;
    case 'Z':
      set_pairs(fd, text);
      return 0;
    default:
      err = "Invalid option specified: ";
      err += letter;
      return -1;
  }
}

int cm_flddsp_ini(CmFldDsp* fd, const CfgList& config, std::string& err) {
  err.clear();
  if (fd == nullptr) {
    err = "NULL data pointer";
    return -1;
  }
  if (const std::string* v = cfg_fetch_attr(config, "language")) fd->language = cm_lang_id(*v);
  int recs = cfg_fetch_int(config, "recs-per-page", 0);
  // Only positive counts are taken, so settings cannot switch off paging that was set earlier.
  if (recs > 0) fd->recs_per_page = recs;
  if (const std::string* v = cfg_fetch_attr(config, "header")) set_header(fd, *v);
  if (const std::string* v = cfg_fetch_attr(config, "fields"); v && !v->empty()) {
    fd->tags = std::string_view(*v);
    if (fd->mode == CM_FLD_NONE) set_mode(fd, kModes[0]);
  }
  if (const std::string* v = cfg_fetch_attr(config, "format"); v && !v->empty()) {
    // A format that matches no keyword is used whole as a fmt format; for example, "%s %s" selects
    // mode fmt with that format.
    if (!select_mode(fd, *v)) {
      set_mode(fd, kModes[7]);  // fmt=
      fd->format = std::string_view(*v);
    }
  }
  return 0;
}

int cm_flddsp_validate(CmFldDsp* fd, const TqxObj* masterlist, std::string& err) {
  err.clear();
  if (fd == nullptr) {
    err = "NULL data pointer";
    return -1;
  }
  if (masterlist == nullptr) {
    err = "NULL fields list";
    return -1;
  }
  // Absent tags give an empty names text, which cm_fld_validate treats as "all". A null list
  // without a message means no names remained; that is accepted and leaves the field list empty.
  TqxPtr list = cm_fld_validate(masterlist, fd->tags.value_or(""), ',', false, err);
  if (!list && !err.empty()) return -1;
  if (names_values(fd->mode)) {
    // These modes print tag names as shell or Tcl variable names.
    for (TqxObj* entry : TqxItems(list.get())) {
      std::string_view name = get(entry, "tgname");
      // The "ign" pseudo tag is exempt because it prints no variable.
      if (!same(name, "ign") && !cm_fld_is_ident(name)) {
        err = "Invalid tag " + std::string(name);
        return -1;
      }
    }
  }
  fd->fields = std::move(list);
  return 0;
}

void cm_flddsp_list_beg(CmFldSink out, CmFldDsp* fd) {
  if (fd == nullptr) return;
  // The item count lets output_json choose between a newline and a comma, and lets list_end choose
  // its closing text.
  if (fd->mode == CM_FLD_JSON) {
    fd->in_list = true;
    fd->list_items = 0;
    out.write("[");
    return;
  }
  if (fd->mode != CM_FLD_XML) return;
  fd->in_list = true;
  // The prolog comes before the opening element and list_end writes the epilog after the closing
  // one, so the two calls must pair up.
  xml_save_prolog();
  out.write("<obj-list>\n");
}

void cm_flddsp_list_end(CmFldSink out, CmFldDsp* fd) {
  if (fd == nullptr) return;
  if (fd->mode == CM_FLD_JSON) {
    fd->in_list = false;
    // Example: two objects give "[\n{...},\n{...}\n]\n", while an empty list gives "[]\n".
    out.write(fd->list_items > 0 ? "\n]\n" : "]\n");
    return;
  }
  if (fd->mode != CM_FLD_XML) return;
  fd->in_list = false;
  out.write("</obj-list>\n");
  xml_save_epilog();
}

namespace {

// One object in mode json: an element of the open array, or a line of its own.
void output_json(CmFldSink out, CmFldDsp* fd, const TqxObj* obj) {
  std::string members;
  // The members are built without braces so the hook can append more through cm_flddsp_add_tag or
  // cm_flddsp_add_json before they are wrapped.
  json_members(members, obj, fd->fields.get());
  if (fd->hook) fd->hook(*fd, obj, &members, nullptr);
  std::string text;
  // Inside a list, the first object starts a line after "[" and later ones start with a comma.
  // Outside a list each object ends its own line, and nothing is counted for paging.
  if (fd->in_list) text = fd->list_items++ == 0 ? "\n" : ",\n";
  text += '{';
  text += members;
  text += '}';
  if (!fd->in_list) text += '\n';
  out.write(text);
}

}  // namespace

void cm_flddsp_output(CmFldSink out, CmFldDsp* fd, const TqxObj* obj) {
  if (fd == nullptr || obj == nullptr) return;
  // No pages and no header line: the output is one JSON text.
  if (fd->mode == CM_FLD_JSON) return output_json(out, fd, obj);
  // Example: with recs_per_page 3, the fourth record writes a form feed, restarts the count at 1
  // and prints the header again.
  bool first = fd->rec_count == 0;
  ++fd->rec_count;
  if (fd->recs_per_page > 0 && fd->rec_count > fd->recs_per_page) {
    out.write("\f");
    fd->rec_count = 1;
    first = true;
  }
  const TqxObj* fields = fd->fields.get();
  std::string line;
  if (first && fd->header_on && has_header(fd->mode)) {
    // Without a format, the header is the tag names joined by the delimiter. With a fmt or tpl
    // format, only a user header text is printed, with page_count filling its %d; without such a
    // text no header appears.
    if (!fd->format) {
      cm_fld_flds_to_str(line, fields, fd->delim);
      out.write(line);
      out.write("\n");
    } else if (fd->header) {
      ++fd->page_count;
      out.write(cm_fld_header_text(*fd->header, fd->page_count));
      out.write("\n");
    }
  }
  switch (fd->mode) {
    case CM_FLD_FMT:
      cm_fld_obj_to_fmt(line, obj, fields, fd->format.value_or(""), fd->language);
      break;
    case CM_FLD_CSV:
    case CM_FLD_PIPE:
    case CM_FLD_TAB:
      cm_fld_obj_to_str(line, obj, fields, fd->delim, fd->quoting);
      break;
    case CM_FLD_TAG:
    case CM_FLD_EVAL:
      cm_fld_obj_to_eval(line, obj, fields, fd->delim);
      break;
    case CM_FLD_TCL:
      cm_fld_obj_to_tcl(line, obj, fields);
      break;
    case CM_FLD_TPL:
      cm_fld_obj_to_tpl(line, obj, fields, fd->format.value_or(""));
      break;
    case CM_FLD_XML: {
      XdPtr group(xml_obj_to_flds(obj, fields, nullptr, nullptr));
      // A failed conversion prints nothing, although the record has already been counted for
      // paging.
      if (!group) return;
      if (fd->hook) fd->hook(*fd, obj, nullptr, group.get());
      // XML output bypasses the cut, the printable filter and the newline below.
      write_group(out, fd, group.get());
      return;
    }
    default:
      return;
  }
  // The hook may append to the line, and its additions are cut together with the rest.
  if (fd->hook) fd->hook(*fd, obj, &line, nullptr);
  cap(line);
  // The plain modes are read by people: the server's texts may not drive
  // their terminal. The machine modes keep their own escaping.
  if (is_plain(fd->mode)) cm_make_printable(line);
  line += '\n';
  out.write(line);
}

void cm_flddsp_add_tag(const CmFldDsp* fd, std::string& line, std::string_view name,
                       const char* value) {
  if (fd == nullptr || name.empty()) return;
  std::string_view v = sv(value);
  switch (fd->mode) {
    case CM_FLD_CSV:
    case CM_FLD_PIPE:
    case CM_FLD_TAB: {
      // With quoting -1, a value is quoted only when it contains the delimiter; for example, delim
      // ',' and value "a,b" append ,"a,b". A delimiter of 0 writes no separator and never calls
      // for quoting.
      bool quote = fd->quoting == 1 ||
                   (fd->quoting == -1 && fd->delim != 0 && v.find(fd->delim) != std::string::npos);
      if (fd->delim != 0) put(line, fd->delim);
      if (quote) put(line, '"');
      put(line, v);
      if (quote) put(line, '"');
      break;
    }
    case CM_FLD_TAG:
    case CM_FLD_EVAL:
      // Columns whose names cannot be variables are dropped without notice.
      if (!cm_fld_is_ident(name)) return;
      if (fd->delim != 0) put(line, fd->delim);
      put(line, name);
      put(line, "=\"");
      put_escaped(line, v, kEvalSpecials);
      put(line, '"');
      break;
    case CM_FLD_TCL:
      if (!cm_fld_is_ident(name)) return;
      // Each Tcl column starts with ";", matching the commands that cm_fld_obj_to_tcl joins with
      // ";".
      put(line, ";set ");
      put(line, name);
      put(line, " \"");
      put_escaped(line, v, kTclSpecials);
      put(line, '"');
      break;
    case CM_FLD_JSON: {
      std::string text;
      // The raw value is turned into a JSON string before the member is appended.
      cm_json_string(text, v);
      json_member(line, name, text);
      break;
    }
    default:
      break;
  }
}

void cm_flddsp_add_json(const CmFldDsp* fd, std::string& line, std::string_view name,
                        std::string_view json) {
  // The json text is inserted exactly as given, so it must already be valid JSON.
  if (fd == nullptr || fd->mode != CM_FLD_JSON || name.empty()) return;
  json_member(line, name, json);
}

bool cm_flddsp_wants_help(std::string_view tags, const TqxObj* masterlist) {
  // A real tag named help takes priority over the help listing. Surrounding space in the tag names
  // is ignored.
  return same(trim(tags), "help") && cm_fld_find(masterlist, "help") == nullptr;
}

namespace {

// The type word and length column of the help listing; null for types not
// listed.
const char* type_word(int32_t type) {
  switch (type) {
    case TYP_STR: return "str ";
    case TYP_PATH: return "path";
    case TYP_ENUM: return "enum";
    case TYP_WORD: return "word";
    case TYP_LONG: return "long";
    case TYP_BOOL: return "bool";
    case TYP_TIME: return "time";
    case TYP_DDAT:
    case TYP_SDAT:
    case TYP_LIST:
    case TYP_OBJ:
    case TYP_LIT: return nullptr;
    default: return "????";
  }
}

}  // namespace

void cm_flddsp_help(CmFldSink out, const CmFldDsp* /*fd*/, const TqxObj* masterlist,
                    bool withtypes) {
  if (withtypes) {
    out.write("tag name  description               type  len\n");
    out.write("--------  ------------------------  ----  ---\n");
  } else {
    out.write("tag name  description\n");
    out.write("--------  ------------------------\n");
  }
  // snprintf cuts a row to 511 characters. A name longer than 8 or a description longer than 24
  // characters pushes the later columns to the right.
  char line[512];
  for (TqxObj* entry : TqxItems(masterlist)) {
    int32_t type = Tqx_Get_Enum(entry, "tgtype");
    const char* word = type_word(type);
    if (word == nullptr) continue;
    std::string name(get(entry, "tgname"));
    std::string desc(get(entry, "tgdesc"));
    if (withtypes) {
      // Only string fields show a length; other types leave that column blank.
      std::string len = type == TYP_STR ? std::to_string(Tqx_Get_Word(entry, "tglen")) : "";
      std::snprintf(line, sizeof line, "%-8s  %-24s  %s  %3s\n", name.c_str(), desc.c_str(), word,
                    len.c_str());
    } else {
      std::snprintf(line, sizeof line, "%-8s  %-24s\n", name.c_str(), desc.c_str());
    }
    out.write(line);
  }
}
