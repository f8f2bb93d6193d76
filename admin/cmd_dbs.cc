// The dbs command: its sub-command table, ilog-count, olog-del and
// ilog-list, and the pieces olog-list shares with them.
#include "admin/cmd_dbs.h"

#include <cstdio>
#include <cstdlib>

#include "admclient/adm_ops.h"
#include "admin/handlers.h"
#include "admin/subcmd.h"
#include "common/cm_reqid.h"
#include "common/fldtag.h"
#include "object/enum_values.h"
#include "xml/xd.h"

namespace {

// Sub-commands that take no options and at most a request id.
struct NoSettings {};
// An empty option table: dbs_options refuses any option letter given to these sub-commands.
constexpr std::span<const AdmOpt<NoSettings>> kNoRows = {};

// A status of 0 or more from dbs_options ends the command; otherwise one server call is made, a
// negative count fails with the server's message, and any other count is printed on its own line.
int ilog_count(const AdmSession& s, int argc, char** argv) {
  NoSettings none;
  if (int st = dbs_options(s, argc, argv, kNoRows, none); st >= 0) return st;
  std::string err;
  const int32_t n = Adm_Dbs_Ilog_Count(s.ctx, err);
  if (n < 0) return s.fail(err);
  std::printf("%d\n", n);
  return 0;
}

// The operand is read at voptind, where the option parse stopped, and parsed as a regular request
// id; a missing operand is a plain failure, while text that does not parse is a usage error that
// also prints the hint.
int olog_del(const AdmSession& s, int argc, char** argv) {
  NoSettings none;
  if (int st = dbs_options(s, argc, argv, kNoRows, none); st >= 0) return st;
  if (voptind >= argc) return s.fail("no reqid specified");
  TqxPtr id = cm_str_to_reqid(argv[voptind], kReqRegular);
  if (id == nullptr) return s.usage_error(adm_fill("Invalid request id %s", argv[voptind]));
  std::string err;
  if (Adm_Dbs_Olog_Delete(s.ctx, id.get(), err) != 0) return s.fail(err);
  return 0;
}

// ilog-list: options into settings, then one entry or every entry page by page.
struct IlogSettings {
  // Filled by -h, -l, -f, -F and -Z; dbs_default_display fills it only when no -F chose a mode.
  CmFldDsp fd;
  bool reverse = true;  // newest first
  // 0, or 1 after -a; handed unchanged to the server's list call.
  int32_t all = 0;
  // The filter bag, empty until the first -t adds to it.
  TqxPtr tags;
  bool help = false;
};

// Each letter gets its own instance, which forwards the option and its argument to the
// field-display parser.
template <char L>
int display(IlogSettings& il, const char* arg, std::string& err) {
  return cm_flddsp_opt(&il.fd, L, arg, err);
}

// A condition that does not make exactly one tag leaves the bag as it was and fails the option
// with the text quoted.
int ilog_tag(IlogSettings& il, const char* arg, std::string& err) {
  if (dbs_add_tag(il.tags, arg)) return 0;
  err = adm_fill("Invalid tag string: %s", CmText{arg});
  return -1;
}

// Each -r flips the order, so a second -r brings back newest first.
int toggle(IlogSettings& il, const char*, std::string&) {
  il.reverse = !il.reverse;
  return 0;
}

using IlogRow = AdmOpt<IlogSettings>;
// Each row gives the letter, whether it takes an argument, whether help lists it, its help text
// and its handler; letter-0 rows are help lines only, and ADM_UNLISTED rows are accepted but never
// shown.
const IlogRow kIlogRows[] = {
    {0,   false, ADM_LISTED,   "options:", nullptr},
    {'r', false, ADM_LISTED,   "  -r                show entries in reverse order", toggle},
    {'a', false, ADM_LISTED,   "  -a                show all entries", &adm_set<&IlogSettings::all, 1>},
    {0,   false, ADM_LISTED,   "", nullptr},
    {'t', true,  ADM_LISTED,
     "  -t \"tag<op>value\" tag to match\n"
     "                    Valid operations are:\n"
     "                    \"=\", \"!=\", \">\", \"<\", \">=\", & \"<=\"", ilog_tag},
    {0,   false, ADM_LISTED,   "", nullptr},
    {'h', true,  ADM_LISTED,   "  -h on|off         display header", display<'h'>},
    {'l', true,  ADM_LISTED,   "  -l num            output \"num\" lines per page", display<'l'>},
    {'f', true,  ADM_LISTED,   "  -f fields         specify field list", display<'f'>},
    {'F', true,  ADM_LISTED,
     "  -F spec           output format\n"
     "                    (csv,pipe,tab,tag,eval,tcl,xml,fmt=str,tpl=str)", display<'F'>},
    {'Z', true,  ADM_UNLISTED, nullptr, display<'Z'>},
    {'?', false, ADM_UNLISTED, nullptr, &adm_set<&IlogSettings::help, true>},
    {0,   false, ADM_LISTED,   "", nullptr},
    {0,   false, ADM_LISTED,   "  reqid             if specified, list for reqid only", nullptr},
};

// Seven tags for the seven conversions of the format, in the same order, with the header spaced
// over them.
constexpr const char* kIlogTags = "seq,sti,eti,npg,tsi,res,did";
constexpr const char* kIlogFormat = "fmt=%-5d  %T  %T  %3d  %-24s  %-4s  %s";
constexpr const char* kIlogHeader = "Reqid  ---Stime---  ---Etime---  pgs  TSI                       Res   DID ext";

// Asks for exactly one entry equal to seqno, with the -t filters applied, and prints only the
// bag's first item between the list's begin and end.
int ilog_one(const AdmSession& s, IlogSettings& il, int32_t seqno) {
  std::string err;
  TqxPtr list = Adm_Dbs_Ilog_List(s.ctx, seqno, kPbcEqual, il.tags.get(), 0, 1, err);
  if (list == nullptr) return s.failf("Cannot get ilog for %d: %s", seqno, err.c_str());
  cm_flddsp_list_beg(stdout, &il.fd);
  cm_flddsp_output(stdout, &il.fd, Tqx_Bitem(list.get()));
  cm_flddsp_list_end(stdout, &il.fd);
  return 0;
}

// Every entry, 25 at a time, from the newest back (or the oldest on); a read
// that fails with a message is reported and fails the command, one that
// brings nothing is the end of the log.
int ilog_all(const AdmSession& s, IlogSettings& il) {
  std::string err;
  // The first read starts at the last or the first entry; every later read continues from the
  // seqno of the last entry printed.
  int32_t rcmd = il.reverse ? kPbcLast : kPbcFirst;
  int32_t seqno = 0;
  cm_flddsp_list_beg(stdout, &il.fd);
  for (;;) {
    TqxPtr list = Adm_Dbs_Ilog_List(s.ctx, seqno, rcmd, il.tags.get(), il.all, DBS_PAGE, err);
    // A null page ends the loop either way; err, checked after the loop, tells a failure from the
    // end of the log.
    if (list == nullptr) break;
    int count = 0;
    for (const TqxObj* entry : TqxItems(list.get())) {
      cm_flddsp_output(stdout, &il.fd, entry);
      seqno = Tqx_Get_Long(entry, "seqno");
      ++count;
    }
    // A write error on stdout also stops the paging, so no more pages are fetched for output that
    // cannot be written.
    if (count == 0 || std::ferror(stdout)) break;
    rcmd = il.reverse ? kPbcPrev : kPbcNext;
  }
  cm_flddsp_list_end(stdout, &il.fd);
  if (!err.empty()) {
    // Flushing first puts the entries already listed ahead of the failure message.
    std::fflush(stdout);
    return s.fail(err);
  }
  return 0;
}

// The order matters: the sub-session makes messages name "dbs ilog-list"; the display is
// initialised before the options write into it; help and -f help end the command early; defaults
// apply only when no -F was given; the field list is validated before any listing.
int ilog_list(const AdmSession& parent, int argc, char** argv) {
  DbsSubSession sub(parent, "ilog-list");
  const AdmSession& s = sub.session();
  IlogSettings il;
  cm_flddsp_init(&il.fd, s.ctx);
  if (int st = dbs_options(s, argc, argv, std::span<const IlogRow>(kIlogRows), il); st >= 0) return st;
  if (il.help) {
    dbs_help(s, "[options] [reqid]", std::span<const IlogRow>(kIlogRows));
    return 0;
  }
  if (int st = dbs_tag_help(s, il.fd, "ilog", ""); st >= 0) return st;
  if (il.fd.mode == CM_FLD_NONE) dbs_default_display(il.fd, kIlogTags, kIlogFormat, kIlogHeader);

  std::string err;
  TqxPtr fields = Adm_Dbs_Fields(s.ctx, "ilog", err);
  if (fields == nullptr || cm_flddsp_validate(&il.fd, fields.get(), err) != 0) return s.fail(err);
  // strtol reads text that is not a number as 0, and that value is looked up as an entry.
  if (voptind < argc) return ilog_one(s, il, static_cast<int32_t>(std::strtol(argv[voptind], nullptr, 10)));
  return ilog_all(s, il);
}

// Each row has a name, handler, usage and description; the last member, present only for the
// sub-commands that take options, gives those options for the manual.
constexpr AdmSubCmd kDbsRows[] = {
    {"ilog-count", ilog_count, 1, "ilog-count", "count ilog entries"},
    {"ilog-list", ilog_list, 1, "ilog-list [options]", "list the ilog", adm_opts_doc_of<kIlogRows>},
    {"olog-list", dbs_olog_list, 1, "olog-list [options]", "list the olog", dbs_olog_doc},
    {"olog-del", olog_del, 1, "olog-del  reqid", "delete an olog entry"},
};
constexpr AdmSubTable kDbsTable = {"<sub-cmd> [options]", 20, false, kDbsRows};

}  // namespace

// The same table that do_dbs_cmd runs, exported for the rest of the program.
const AdmSubTable dbs_subcmds = kDbsTable;

// The parent session is copied and the copy's cmd is repointed at cmd_, which this object owns, so
// the session from session() is only valid while this object lives.
DbsSubSession::DbsSubSession(const AdmSession& parent, const char* sub)
    : cmd_(std::string(parent.cmd) + " " + sub), s_(parent) {
  s_.cmd = cmd_;
}

// The bag goes to cm_tag_add_str through release and comes back through reset; success means the
// count grew by exactly one, so a text that makes no tag or several reports false.
bool dbs_add_tag(TqxPtr& tags, const char* text) {
  const int before = Tqx_Bcount(tags.get());
  TqxObj* bag = cm_tag_add_str(tags.release(), CmText{text});
  tags.reset(bag);
  return Tqx_Bcount(bag) == before + 1;
}

// Only = and != compare by pattern; for those, the first '*' is found and the tag is loose when
// any character follows it: "ab*c*" has its star at 2 with 4 characters, so it is loose, while
// "abc*" has its star at 3, the last character, so it is not.
const TqxObj* dbs_loose_pattern(const TqxObj* tags) {
  for (const TqxObj* tag : TqxItems(tags)) {
    const int32_t comp = Tqx_Get_Enum(tag, "tagcomp");
    if (comp != CM_CMP_EQ && comp != CM_CMP_NE) continue;
    const std::string_view data = CmText{Tqx_Get_Char(tag, "tagdata")};
    const std::size_t star = data.find('*');
    if (star != std::string_view::npos && star + 1 < data.size()) return tag;
  }
  return nullptr;
}

// The format goes through the same 'F' parser as -F; its error text is dropped. header_set records
// that the user gave -h, and the header is switched on only when they did not.
void dbs_default_display(CmFldDsp& fd, const char* tags, const char* format, const char* header) {
  std::string err;
  cm_flddsp_opt(&fd, 'F', format, err);
  fd.tags = tags;
  fd.header = header;
  if (!fd.header_set) fd.header_on = true;
}

// The first check runs without the field table, so the server is asked for the fields only when
// the tag names could want help at all; returning -1 tells the caller to go on.
int dbs_tag_help(const AdmSession& s, const CmFldDsp& fd, const char* table, const char* failure) {
  if (!fd.tags || !cm_flddsp_wants_help(*fd.tags, nullptr)) return -1;
  std::string err;
  TqxPtr fields = Adm_Dbs_Fields(s.ctx, table, err);
  if (fields == nullptr) return s.fail(failure + err);
  if (!cm_flddsp_wants_help(*fd.tags, fields.get())) return -1;
  cm_flddsp_help(stdout, &fd, fields.get(), false);
  return 0;
}

namespace {

// In mode json the files are one member "fls", an array of objects as the
// XML form has them: the name ("fll") and, with pages, the page count ("npg").
void add_json_files(CmFldDsp& fd, const TqxObj* obj, std::string& line, bool pages) {
  // Builds the JSON array text by hand: a length above 1 means an object is already past the "[",
  // so a comma goes first; a missing path becomes null.
  std::string files = "[";
  for (const TqxObj* file : TqxItems(Tqx_Get_List(obj, "ofiles"))) {
    if (files.size() > 1) files += ',';
    files += "{\"fll\":";
    if (const char* path = Tqx_Get_Char(file, "origpath")) {
      cm_json_string(files, path);
    } else {
      files += "null";
    }
    if (pages) files += ",\"npg\":" + std::to_string(Tqx_Get_Word(file, "numpgs"));
    files += '}';
  }
  files += ']';
  cm_flddsp_add_json(&fd, line, "fls", files);
}

}  // namespace

// The lambda captures pages. A line in mode json gets one "fls" member; otherwise each file adds
// columns to the line or, when only a group is given, one "fls" element to it.
CmFldHook dbs_files_hook(bool pages) {
  return [pages](CmFldDsp& fd, const TqxObj* obj, std::string* line, XdNode* group) {
    if (line != nullptr && fd.mode == CM_FLD_JSON) return add_json_files(fd, obj, *line, pages);
    for (const TqxObj* file : TqxItems(Tqx_Get_List(obj, "ofiles"))) {
      const int32_t npg = Tqx_Get_Word(file, "numpgs");
      const char* path = Tqx_Get_Char(file, "origpath");
      const std::string count = std::to_string(npg);
      char name[16];
      if (line != nullptr) {
        // Column names come from the page count: a 2-page file gives f02 and, with pages, n02.
        std::snprintf(name, sizeof name, "f%02d", npg);
        cm_flddsp_add_tag(&fd, *line, name, path);
        std::snprintf(name, sizeof name, "n%02d", npg);
        if (pages) cm_flddsp_add_tag(&fd, *line, name, count.c_str());
      } else if (group != nullptr) {
        XdNode* files = xd_new_grp("fls");
        xd_add_item(files, xd_new_item("fll", CmText{path}));
        if (pages) xd_add_item(files, xd_new_item("npg", count));
        xd_add_item(group, files);
      }
    }
  };
}

// The dbs command only dispatches: the sub-command name picks a row of kDbsTable.
int do_dbs_cmd(const AdmSession& s, int argc, char** argv) { return adm_run_subcmd(s, argc, argv, kDbsTable); }
