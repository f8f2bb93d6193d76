// The field display engine: typed objects to text and back.
//
// A listing is described by a field display object (CmFldDsp): which fields
// to show, named by their user-facing tag names; the output mode (a printf-like
// format, a template, delimited values, shell or Tcl assignments, XML, JSON); the
// header, paging and the language of time texts. Handlers fill it from their
// defaults and the user's output options, then print one object at a time.
//
// A field list is a bag of obj-dbfld entries (tgfield, tgname, tgdesc,
// tgdflt, tgtype, tglen, tgoffset) in display order. A List object is a bag
// of obj-dbfld copies whose tgdflt holds the values; it can stand in for a
// typed object everywhere. The pseudo tag "all" stands for every entry of
// the master list, "ign" for an empty column.
//
// One formatted record is at most CM_FLD_LINE_MAX characters; anything
// longer is cut there (except in mode json, where a cut record would not be
// JSON any more). Output goes to the stream or string the caller gives;
// nothing here decides an exit status.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/cm_text.h"
#include "config/ini.h"
#include "object/tqx.h"

struct XdNode;

// The longest formatted record, header line or template result.
constexpr std::size_t CM_FLD_LINE_MAX = 4095;
// The longest value read from input text.
constexpr std::size_t CM_FLD_VALUE_MAX = 255;

// Output modes.
enum CmFldMode : int {
  CM_FLD_NONE = 0,
  CM_FLD_FMT = 1,
  CM_FLD_CSV = 2,
  CM_FLD_PIPE = 3,
  CM_FLD_TAB = 4,
  CM_FLD_TAG = 5,
  CM_FLD_EVAL = 6,
  CM_FLD_TCL = 7,
  CM_FLD_XML = 8,
  CM_FLD_TPL = 9,
  CM_FLD_JSON = 10,
};

// Where output goes: a stream or a string (appended to).
class CmFldSink {
 public:
  CmFldSink(std::FILE* stream) : stream_(stream) {}  // NOLINT: implicit by design
  CmFldSink(std::string& out) : out_(&out) {}        // NOLINT
  void write(std::string_view text) const;

 private:
  std::FILE* stream_ = nullptr;
  std::string* out_ = nullptr;
};

struct CmFldDsp;

// Per-object hook: called after an object is formatted and before it is
// printed, with the line (modes other than xml; may be appended to up to
// CM_FLD_LINE_MAX) or, in mode xml, the element group built for the object
// (items may be added). The other pointer is null. In mode json the line
// holds the object's members without the braces; cm_flddsp_add_tag and
// cm_flddsp_add_json append members to it.
using CmFldHook = std::function<void(CmFldDsp& fd, const TqxObj* obj, std::string* line,
                                     XdNode* group)>;

// The description of one listing. Header, format and tag-name texts are
// borrowed and must outlive the object.
struct CmFldDsp {
  TqxPtr fields;                            // display field list (owned)
  std::optional<std::string_view> header;   // header text: "%d" is the page number
  std::optional<std::string_view> format;   // fmt= format or tpl= template
  std::optional<std::string_view> tags;     // comma-separated tag names
  int mode = CM_FLD_NONE;
  int recs_per_page = 0;                    // 0: no paging
  int page_count = 0;                       // header texts printed so far
  int rec_count = 0;                        // records on the current page
  char delim = 0;
  int quoting = 0;                          // 1 always, 0 never, -1 when needed
  int32_t language = 0;                     // language id for time texts
  bool header_on = false;
  bool header_set = false;                  // the user decided about the header
  bool in_list = false;                     // an XML list element or JSON array is open
  int list_items = 0;                       // objects written into the open JSON array
  CmFldHook hook;
};

// ---------------------------------------------------------------------------
// The field display object.

// Clears every member and takes the language from the context's "language"
// field. Returns fd (nothing happens for a null fd).
CmFldDsp* cm_flddsp_init(CmFldDsp* fd, const TqxObj* context);
// Frees the display field list.
void cm_flddsp_free(CmFldDsp* fd);

// Applies one output option: f (tag names), F (mode keyword), h (on, off or
// header text), l (records per page), L (language name), Z (key=value pairs
// "delim" and "quotes" separated by ";"). The argument is borrowed; null
// counts as missing. 0, or -1 with a message.
int cm_flddsp_opt(CmFldDsp* fd, char letter, const char* arg, std::string& err);

// Applies the entries "language", "recs-per-page", "header", "fields" and
// "format" of a settings list (a format that matches no keyword is taken
// whole as a fmt format). The list's texts are borrowed. 0, or -1 with a
// message.
int cm_flddsp_ini(CmFldDsp* fd, const CfgList& config, std::string& err);

// Builds the display field list from the master list and the tag names
// (strictly). In modes tag, eval and tcl every tag name printed must be a
// plain identifier. 0, or -1 with a message.
int cm_flddsp_validate(CmFldDsp* fd, const TqxObj* masterlist, std::string& err);

// Bracket a listing; in mode xml they open and close an "obj-list" element,
// in mode json a JSON array (one object a line), in other modes they do
// nothing. Without them mode json writes one object.
void cm_flddsp_list_beg(CmFldSink out, CmFldDsp* fd);
void cm_flddsp_list_end(CmFldSink out, CmFldDsp* fd);

// Prints one object with paging, header and hook. Nothing for a null fd or
// object, and nothing when an XML conversion fails.
void cm_flddsp_output(CmFldSink out, CmFldDsp* fd, const TqxObj* obj);

// Appends one name/value column to a line formatted in fd's mode (value
// escaped as the mode needs). Nothing for an empty name, or, in modes tag,
// eval and tcl, a name that is not a plain identifier.
void cm_flddsp_add_tag(const CmFldDsp* fd, std::string& line, std::string_view name,
                       const char* value);

// Appends one member with a ready JSON value (mode json only; nothing in
// other modes or for an empty name).
void cm_flddsp_add_json(const CmFldDsp* fd, std::string& line, std::string_view name,
                        std::string_view json);

// Prints the tag help listing of the master list.
void cm_flddsp_help(CmFldSink out, const CmFldDsp* fd, const TqxObj* masterlist,
                    bool withtypes);

// True when the tag names ask for the tag help: they are the word "help"
// (any case) and the master list has no tag of that name.
bool cm_flddsp_wants_help(std::string_view tags, const TqxObj* masterlist);

// 1 when name is letters, digits and "_", not empty and not starting with a
// digit; such names are safe as shell and Tcl variable names.
bool cm_fld_is_ident(std::string_view name);

// ---------------------------------------------------------------------------
// Field lists.

// A row of a static field table; a table ends at a row with an empty tag.
struct CmFldDef {
  const char* field;
  const char* tag;
  const char* desc;
  const char* dflt;
  int32_t type;
  int32_t length;
  int32_t offset;
};

// A row of a static index table; a table ends at a row whose uniq is -1.
struct CmIdxDef {
  int32_t uniq;
  int32_t count;
  const char* const* names;
};

// The entry whose tgname equals tagname ignoring case, or null.
TqxObj* cm_fld_find(const TqxObj* list, std::string_view tagname);

// A new field list of the named entries in the given order ("all", "ign",
// repeats allowed); an absent or empty names text means "all". Unknown
// names fail (strict) or become "ign" columns (lenient). Null with a message
// on failure, null without one when no names remain.
TqxPtr cm_fld_validate(const TqxObj* masterlist, CmText names, char delim, bool lenient,
                       std::string& err);

// As cm_fld_validate, split at any of the separator characters (empty names
// skipped); an unknown name becomes a literal column printing the name.
TqxPtr cm_fld_display(const TqxObj* masterlist, CmText spec, std::string_view separators,
                      std::string& err);

// A master field list from a static table (rows named "all" or "ign" and
// rows that cannot be built are skipped).
TqxPtr cm_fld_list(std::span<const CmFldDef> table);
// A bag of obj-dbidx from a static index table.
TqxPtr cm_idx_list(std::span<const CmIdxDef> table);

// ---------------------------------------------------------------------------
// One object as text. Each writes into buf (replacing it), cut at
// CM_FLD_LINE_MAX.

// The text of one field of obj (a typed object or a List object).
const std::string& cm_fld_get_field(const TqxObj* obj, const TqxObj* entry, std::string& buf);

// The tag names joined by delim (the generated header line).
void cm_fld_flds_to_str(std::string& buf, const TqxObj* list, char delim);
// Delimited values; a double quote inside a value gets a backslash, and so
// does each backslash that stands before a double quote or, in a quoted
// value, at its end. cm_fld_str_to_obj reads the line back to the same values.
int cm_fld_obj_to_str(std::string& buf, const TqxObj* obj, const TqxObj* list, char delim,
                      int quoting);
// name="value" pairs joined by delim; "ign" columns and tag names that are
// not plain identifiers are skipped; \ ` " $ inside the value get a backslash.
int cm_fld_obj_to_eval(std::string& buf, const TqxObj* obj, const TqxObj* list, char delim);
// set name "value" commands joined by ";"; \ [ ] " $ get a backslash.
int cm_fld_obj_to_tcl(std::string& buf, const TqxObj* obj, const TqxObj* list);
// The format with each directive replaced by the next field.
int cm_fld_obj_to_fmt(std::string& buf, const TqxObj* obj, const TqxObj* list,
                      std::string_view format, int32_t language);
// One JSON object: per entry (except "ign" columns and repeated names) the
// tag name and the value by the entry's type: word and long as numbers, bool
// as true or false, time as ISO 8601 local time with its UTC offset ("now"
// for 0), text and enumeration names as strings; an unset value is null.
// Not cut at CM_FLD_LINE_MAX.
int cm_fld_obj_to_json(std::string& buf, const TqxObj* obj, const TqxObj* list);
// Appends text as a JSON string: each byte is a Latin-1 character, written
// as UTF-8, with the escapes JSON needs.
void cm_json_string(std::string& buf, std::string_view text);
// Seconds as ISO 8601 local time with the UTC offset, "2026-01-06T02:00:00+01:00".
std::string cm_json_time(int32_t t);
// The template with each ${tag,flags:default} reference replaced; -1 for a
// null list.
int cm_fld_obj_to_tpl(std::string& buf, const TqxObj* obj, const TqxObj* list,
                      std::string_view tpl);

// The header text for a page: "%d" becomes the page number and "%%" a "%"
// (any other "%" stays as it is), then backslash escapes are replaced.
std::string cm_fld_header_text(std::string_view header, int page);

// ---------------------------------------------------------------------------
// Text into objects. Each returns a new object of the named type (a List
// object for "obj-list"), or null with a message.

// Positional values, one per entry, separated by delim (white space for 0).
// A value in double quotes runs to the closing quote; inside it, and inside
// an unquoted value, a backslash before a double quote makes that quote part
// of the value, and a run of backslashes before a double quote stands for
// half as many. Backslashes anywhere else are kept as they are.
TqxPtr cm_fld_str_to_obj(std::string_view type, std::string_view line, const TqxObj* list,
                         char delim, std::string& err);
// name=value items separated by white space.
TqxPtr cm_fld_eval_to_obj(std::string_view type, std::string_view text, const TqxObj* list,
                          std::string& err);
// The items of an XML element group, named by tag.
TqxPtr cm_fld_xml_to_obj(std::string_view type, const XdNode* group, const TqxObj* list,
                         std::string& err);

// Copies the listed fields of src to dst when both have the same type; a
// source value "!" clears the field, an absent one leaves it.
void cm_fld_obj_upd(TqxObj* dst, const TqxObj* src, const TqxObj* list);

// Appends, per entry, its own tgdflt (literal entries) or the value of the
// same-named entry of the List object. 0, or -1 when one is missing.
int cm_fld_list_to_str(std::string& buf, const TqxObj* listobj, const TqxObj* entries);
