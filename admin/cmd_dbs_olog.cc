// dbs olog-list: the outbound log, every entry page by page, one request, or
// the members of a group; with -X each entry listed is marked deleted.
#include <cstdio>
#include <string>

#include "admclient/adm_ops.h"
#include "admin/cmd_dbs.h"
#include "common/cm_reqid.h"
#include "common/fldtag.h"
#include "object/enum_values.h"

namespace {

// Filled by the option rows and then by dbs_olog_list from the operand and the administrator
// check; list_one, list_members and list_all read it.
struct OlogSettings {
  CmFldDsp fd;
  // Regular unless -g; it is also the default type for parsing the -G and operand ids, and an
  // operand's parsed type replaces it.
  int32_t reqtype = kReqRegular;
  TqxPtr id;                  // the request id operand, or the group of -G
  const char* typed = nullptr;  // the operand as typed
  TqxPtr tags;
  // Set to 1 by -d, and both this and all go to the server unchanged; delete mode clears both.
  int32_t detail = 0;
  int32_t all = 0;
  bool del = false;           // -X
  bool show_deleted = false;  // -v
  bool reverse = true;        // newest first
  bool members = false;       // -G
  bool single = false;        // a request id operand
  bool names = false;         // -O
  bool pages = false;         // -N
  // The -u text, or the caller's client id when they are not shown to be an administrator; passed
  // to each list call.
  const char* user = nullptr;
  bool help = false;
};

template <char L>
int display(OlogSettings& ol, const char* arg, std::string& err) {
  return cm_flddsp_opt(&ol.fd, L, arg, err);
}

// The id is parsed with the current reqtype, then forced to the group type, since list_members
// asks for members of it; ol.reqtype itself is left as it is, so the default display still picks
// the regular columns through members.
int group_members(OlogSettings& ol, const char* arg, std::string& err) {
  TqxPtr id = cm_str_to_reqid(CmText{arg}, ol.reqtype);
  if (id == nullptr) {
    err = adm_fill("Invalid request id %s", CmText{arg});
    return -1;
  }
  Tqx_Set_Enum(id.get(), "reqtype", kReqGroup);
  ol.id = std::move(id);
  ol.members = true;
  return 0;
}

int toggle(OlogSettings& ol, const char*, std::string&) {
  ol.reverse = !ol.reverse;
  return 0;
}

// Adds an "act equals expired" filter; if the bag does not grow by exactly one, the option fails.
int expired(OlogSettings& ol, const char*, std::string& err) {
  const int before = Tqx_Bcount(ol.tags.get());
  ol.tags.reset(cm_tag_add(ol.tags.release(), "act", Tqx_Enum_To_Str(kActExpired), CM_CMP_EQ));
  if (Tqx_Bcount(ol.tags.get()) == before + 1) return 0;
  err = "Cannot add expired tag: No memory";
  return -1;
}

int tag(OlogSettings& ol, const char* arg, std::string& err) {
  if (dbs_add_tag(ol.tags, arg)) return 0;
  err = adm_fill("Invalid tag %s", CmText{arg});
  return -1;
}

// Each -u adds its own cli filter, so two -u give two cli tags, while user keeps only the last
// one.
int user(OlogSettings& ol, const char* arg, std::string& err) {
  const int before = Tqx_Bcount(ol.tags.get());
  ol.tags.reset(cm_tag_add(ol.tags.release(), "cli", CmText{arg}, CM_CMP_EQ));
  if (Tqx_Bcount(ol.tags.get()) != before + 1) {
    err = adm_fill("Cannot add client tag %s: No memory", CmText{arg});
    return -1;
  }
  ol.user = arg;
  return 0;
}

using Row = AdmOpt<OlogSettings>;
// The same row layout as the ilog table: letter, takes an argument, listed, help text, handler.
const Row kRows[] = {
    {0,   false, ADM_LISTED,   "options:", nullptr},
    {'h', true,  ADM_LISTED,   "  -h on|off         display header", display<'h'>},
    {'G', true,  ADM_LISTED,   "  -G group-id       show members for group", group_members},
    {'g', false, ADM_LISTED,   "  -g                show group entries", &adm_set<&OlogSettings::reqtype, kReqGroup>},
    {'d', false, ADM_LISTED,   "  -d                show detail entries", &adm_set<&OlogSettings::detail, 1>},
    {'r', false, ADM_LISTED,   "  -r                show entries in reverse order", toggle},
    {'x', false, ADM_LISTED,   "  -x                show expired jobs", expired},
    {'O', false, ADM_LISTED,   "  -O                add filenames to dump", &adm_set<&OlogSettings::names, true>},
    {'N', false, ADM_LISTED,   "  -N                add filenames & pages to dump",
     &adm_set<&OlogSettings::pages, true>},
    {'l', true,  ADM_LISTED,   "  -l num            output \"num\" lines per page", display<'l'>},
    {0,   false, ADM_LISTED,   "", nullptr},
    {'a', false, ADM_LISTED,   "  -a                show all entries", &adm_set<&OlogSettings::all, 1>},
    {'X', false, ADM_LISTED,   "  -X                mark entry \"deleted\"", &adm_set<&OlogSettings::del, true>},
    {'v', false, ADM_LISTED,   "  -v                show entries as they are \"deleted\"",
     &adm_set<&OlogSettings::show_deleted, true>},
    {0,   false, ADM_LISTED,   "", nullptr},
    {'t', true,  ADM_LISTED,
     "  -t \"tag<op>value\" tag to match\n"
     "                    Valid operations are:\n"
     "                    \"=\", \"!=\", \">\", \"<\", \">=\", & \"<=\"", tag},
    {'u', true,  ADM_LISTED,   "  -u user           show jobs for user only", user},
    {0,   false, ADM_LISTED,   "", nullptr},
    {'f', true,  ADM_LISTED,   "  -f fields         specify field list", display<'f'>},
    {'F', true,  ADM_LISTED,
     "  -F spec           output format\n"
     "                    (csv,pipe,tab,tag,eval,tcl,xml,fmt=str,tpl=str)", display<'F'>},
    {'Z', true,  ADM_UNLISTED, nullptr, display<'Z'>},
    {'?', false, ADM_UNLISTED, nullptr, &adm_set<&OlogSettings::help, true>},
    {0,   false, ADM_LISTED,   "", nullptr},
    {0,   false, ADM_LISTED,   "  reqid             if specified, list for reqid only", nullptr},
};

// Ten tags for ten conversions (npg/nak takes two), and nine for nine in the group set below; each
// header is spaced over its columns.
constexpr const char* kRegularTags = "seq,sbt,npg,nak,cli,tfn,ars,rrs,nat,don";
constexpr const char* kRegularFormat = "fmt=%-6d  %T  %3d/%-3d  %-8s  %-16s  %-6s  %-6s  %2d%(*)B";
constexpr const char* kRegularHeader = "Req-id  -Submitted-  npg/nak  Clientid  Phone number      Attmpt  Result  att";
constexpr const char* kGroupTags = "gse,sbt,npg,cli,nmm,nmq,nms,nmf,don";
constexpr const char* kGroupFormat = "fmt=%-6d  %T  %3d  %-8s  %4d  %4d  %4d  %4d  %(done,active)B";
constexpr const char* kGroupHeader = "Req-id  -Submitted-  pgs  Clientid  mems  qued  sent  fail  status";

bool is_group(const OlogSettings& ol) { return ol.reqtype == kReqGroup; }

// Every entry, 25 at a time, from the newest back (or the oldest on); in
// delete mode each entry listed is marked deleted, and shown only with -v.
int list_all(const AdmSession& s, OlogSettings& ol) {
  // Built once for delete mode with the listing's type and member 0; only seqno changes for each
  // entry.
  TqxPtr del_id;
  if (ol.del) {
    del_id.reset(Tqx_Build_Obj("obj-reqid"));
    if (del_id == nullptr) return s.fail("Cannot create request object");
    Tqx_Set_Enum(del_id.get(), "reqtype", ol.reqtype);
    Tqx_Set_Word(del_id.get(), "memno", 0);
  }
  // In delete mode entries are printed only with -v, so begin, output and end are all skipped
  // together.
  const bool show = !ol.del || ol.show_deleted;
  // Group entries are paged and deleted by gseqno, regular ones by seqno.
  const char* key = is_group(ol) ? "gseqno" : "seqno";
  int status = 0;
  std::string err;
  int32_t rcmd = ol.reverse ? kPbcLast : kPbcFirst;
  int32_t seqno = 0;
  if (show) cm_flddsp_list_beg(stdout, &ol.fd);
  for (;;) {
    TqxPtr list = Adm_Dbs_Olog_List(s.ctx, ol.user, nullptr, seqno, ol.reqtype, rcmd, ol.tags.get(), ol.detail,
                                    ol.all, DBS_PAGE, err);
    if (list == nullptr) break;
    int count = 0;
    for (const TqxObj* entry : TqxItems(list.get())) {
      ++count;
      // The same seqno both continues the paging and names the entry to delete.
      seqno = Tqx_Get_Long(entry, key);
      if (ol.del) {
        std::string derr;
        Tqx_Set_Long(del_id.get(), "seqno", seqno);
        // A failed delete is reported after flushing the listing so far, and its status is kept,
        // but the remaining entries are still listed and deleted.
        if (Adm_Dbs_Olog_Delete(s.ctx, del_id.get(), derr) != 0) {
          std::fflush(stdout);
          status = s.failf("Cannot delete %srequest %d: %s", is_group(ol) ? "group " : "", seqno, derr.c_str());
        }
      }
      if (show) cm_flddsp_output(stdout, &ol.fd, entry);
    }
    if (count == 0 || std::ferror(stdout)) break;
    rcmd = ol.reverse ? kPbcPrev : kPbcNext;
  }
  if (show) cm_flddsp_list_end(stdout, &ol.fd);
  // A failed read replaces any delete failure as the result.
  if (!err.empty()) {
    std::fflush(stdout);
    return s.failf("Cannot get status: %s", err.c_str());
  }
  return status;
}

// The entry is listed before it is deleted, so -v shows it as it was; the lookup uses the parsed
// id's appref and seqno with an exact match, and the delete failure quotes the operand as typed.
int list_one(const AdmSession& s, OlogSettings& ol) {
  std::string err;
  if (!ol.del || ol.show_deleted) {
    TqxPtr list = Adm_Dbs_Olog_List(s.ctx, ol.user, Tqx_Get_Char(ol.id.get(), "appref"),
                                    Tqx_Get_Long(ol.id.get(), "seqno"), ol.reqtype, kPbcEqual, ol.tags.get(),
                                    ol.detail, 0, 1, err);
    if (list == nullptr) {
      return s.failf("Cannot get status for %srequest %s: %s", is_group(ol) ? "group " : "",
                     cm_reqid_to_str(ol.id.get()).c_str(), err.c_str());
    }
    cm_flddsp_list_beg(stdout, &ol.fd);
    for (const TqxObj* entry : TqxItems(list.get())) cm_flddsp_output(stdout, &ol.fd, entry);
    cm_flddsp_list_end(stdout, &ol.fd);
  }
  if (ol.del && Adm_Dbs_Olog_Delete(s.ctx, ol.id.get(), err) != 0) {
    std::fflush(stdout);
    return s.failf("Cannot delete request %s: %s", ol.typed, err.c_str());
  }
  return 0;
}

// The members of the group, from the first on until the server has no more;
// those the server marks for report, or all with -a.
int list_members(const AdmSession& s, OlogSettings& ol) {
  std::string err;
  cm_flddsp_list_beg(stdout, &ol.fd);
  // memno starts at 1 and is written into the group id before each query, so the same object is
  // reused for every member.
  for (int32_t memno = 1;; ++memno) {
    Tqx_Set_Word(ol.id.get(), "memno", memno);
    TqxPtr member = Adm_Dbs_Olog_Exreq(s.ctx, ol.id.get(), err);
    // A null member ends the list; a message in err then fails the command, while no message means
    // the group has no more members.
    if (member == nullptr || std::ferror(stdout)) break;
    if (ol.all != 0 || Tqx_Get_Bool(member.get(), "report") == 1) cm_flddsp_output(stdout, &ol.fd, member.get());
  }
  cm_flddsp_list_end(stdout, &ol.fd);
  if (!err.empty()) {
    std::fflush(stdout);
    return s.failf("Cannot get status: %s", err.c_str());
  }
  return 0;
}

}  // namespace

// Each step depends on the one before: options, help, -f help, default display, files hook,
// operand, delete checks, field validation, the administrator restriction and finally the listing.
int dbs_olog_list(const AdmSession& parent, int argc, char** argv) {
  DbsSubSession sub(parent, "olog-list");
  const AdmSession& s = sub.session();
  OlogSettings ol;
  cm_flddsp_init(&ol.fd, s.ctx);
  if (int st = dbs_options(s, argc, argv, std::span<const Row>(kRows), ol); st >= 0) return st;
  if (ol.help) {
    dbs_help(s, "[options] [reqid]", std::span<const Row>(kRows));
    return 0;
  }
  if (int st = dbs_tag_help(s, ol.fd, "olog", "Cannot get list of olog fields: "); st >= 0) return st;
  if (ol.fd.mode == CM_FLD_NONE) {
    // The columns are chosen from the options alone, before any operand is parsed: regular for
    // plain listings and -G members, group for -g.
    if (ol.reqtype == kReqRegular || ol.members) {
      dbs_default_display(ol.fd, kRegularTags, kRegularFormat, kRegularHeader);
    } else {
      dbs_default_display(ol.fd, kGroupTags, kGroupFormat, kGroupHeader);
    }
  }
  // Either -O or -N installs the hook; -N also adds the page counts.
  if (ol.names || ol.pages) ol.fd.hook = dbs_files_hook(ol.pages);
  if (voptind < argc) {
    ol.typed = argv[voptind];
    // The operand is parsed with reqtype as its default type, and the type the id carries then
    // replaces reqtype.
    ol.id = cm_str_to_reqid(ol.typed, ol.reqtype);
    if (ol.id == nullptr) return s.fail(adm_fill("Invalid request id %s", ol.typed));
    ol.reqtype = Tqx_Get_Enum(ol.id.get(), "reqtype");
    ol.single = true;
  }
  if (ol.del) {
    // A delete needs a target: a request id or at least one filter tag.
    if (!ol.single && Tqx_Bcount(ol.tags.get()) == 0) return s.fail("no request id or tag range specified for delete");
    // A pattern matches everything from its star on: what follows the star
    // would widen a deletion beyond what the user wrote.
    if (const TqxObj* loose = dbs_loose_pattern(ol.tags.get()); loose != nullptr) {
      return s.failf("Pattern %s of tag %s has text after \"*\": refused for delete", Tqx_Get_Char(loose, "tagdata"),
                     Tqx_Get_Char(loose, "tagname"));
    }
    // Clearing detail and all means a delete lists and deletes with neither in effect.
    ol.detail = 0;
    ol.all = 0;
  }

  std::string err;
  TqxPtr fields = Adm_Dbs_Fields(s.ctx, "olog", err);
  if (fields == nullptr) return s.fail("Cannot get list of olog fields: " + err);
  if (cm_flddsp_validate(&ol.fd, fields.get(), err) != 0) return s.fail(err);

  // Who is not an administrator, or cannot be shown to be one, sees only
  // their own requests.
  std::string admin_err;
  // Any result other than 1, whether no or a failed check, restricts the listing; this comes after
  // the delete-target check, so this added cli tag never counts as a tag range, and it replaces
  // any -u user.
  if (Adm_User_Admin(s.ctx, admin_err) != 1) {
    const char* me = Tqx_Get_Char(s.ctx, "clientid");
    ol.user = me;
    ol.tags.reset(cm_tag_add(ol.tags.release(), "cli", CmText{me}, CM_CMP_EQ));
  }

  // A request id operand wins over -G, and -G wins over a full listing.
  if (ol.single) return list_one(s, ol);
  if (ol.members) return list_members(s, ol);
  return list_all(s, ol);
}

// The same rows that parse the options are the source for the manual text.
AdmOptsDoc dbs_olog_doc() { return adm_opts_doc(kRows); }
