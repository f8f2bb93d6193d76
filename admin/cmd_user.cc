// The user command: the server's user field list first, then options into
// settings and tags, then one action on one user, on the records or user ids
// of standard input, or on all users.
#include "admin/cmd_user.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include <unistd.h>

#include "admclient/adm_ops.h"
#include "admin/handlers.h"
#include "admin/list_out.h"
#include "common/cm_text.h"
#include "common/flddsp.h"
#include "object/enum_values.h"
#include "util/kut_env.h"
#include "util/kut_optget.h"
#include "util/kut_string.h"
#include "util/tio.h"
#include "xml/xd.h"
#include "xml/xml_obj.h"
#include "xml/xml_write.h"

namespace {

using Row = AdmOpt<UserSettings>;

// An apply result that is reported without the usage hint.
constexpr int kNoHint = -2;

// The user id that names the master profile.
constexpr const char* kMasterId = "-master-";

// -n and -e: the tags "usr" and "did".
int name_tag(UserSettings& u, const char* arg, std::string& err) {
  // Any tag_add failure becomes kNoHint, so parse reports err without the usage hint.
  return tag_add(*u.tags, "usr", CmText{arg}, err) == 0 ? 0 : kNoHint;
}

int did_tag(UserSettings& u, const char* arg, std::string& err) {
  return tag_add(*u.tags, "did", CmText{arg}, err) == 0 ? 0 : kNoHint;
}

// -d ignores its argument and adds the tag "utp" with the string of the department enum value.
int dept(UserSettings& u, const char*, std::string& err) {
  return tag_add(*u.tags, "utp", Tqx_Enum_To_Str(kUsrDept), err) == 0 ? 0 : kNoHint;
}

// The whole "tag[=val]" text goes to tag_addstr, which splits it.
int any_tag(UserSettings& u, const char* arg, std::string& err) {
  return tag_addstr(*u.tags, CmText{arg}, err) == 0 ? 0 : kNoHint;
}

// The template argument becomes the resource rtype: -D uses 0 and -R uses 1.
template <int32_t Type>
int dir_option(UserSettings& u, const char* arg, std::string& err) {
  return usr_add_dir(u, arg, Type, err) == 0 ? 0 : kNoHint;
}

// -P implies listing, so the run takes the listing path, and profile makes show_user request the
// profile instead of the plain user.
int profile(UserSettings& u, const char*, std::string&) {
  u.list = true;
  u.profile = true;
  return 0;
}

int header(UserSettings& u, const char* arg, std::string& err) {
  const std::string_view a = CmText{arg};
  // Only the exact words "on" and "off" are accepted. The -1 for anything else is reported with
  // the usage hint, because it is not kNoHint.
  if (a != "on" && a != "off") {
    err = "invalid header option \"" + std::string(a) + "\"";
    return -1;
  }
  u.header = a == "on";
  return 0;
}

// The dump forms -F names: keyword, form, delimiter, quoting.
struct DumpRow {
  const char* keyword;
  UserDump dump;
  char delim;
  int quoting;
};
// "tag" uses the eval form and differs from "eval" only by a newline delimiter. "pipe" is the only
// form with quoting 0.
constexpr DumpRow kDumps[] = {
    {"csv", UserDump::plain, ',', 1}, {"pipe", UserDump::plain, '|', 0}, {"tab", UserDump::plain, '\t', 1},
    {"eval", UserDump::eval, ' ', 1}, {"tcl", UserDump::tcl, ' ', 1},    {"xml", UserDump::xml, ' ', 1},
    {"tag", UserDump::eval, '\n', 1},  {"json", UserDump::json, ' ', 1},
};

int dump_format(UserSettings& u, const char* arg, std::string& err) {
  const std::string_view a = CmText{arg};
  // With "-F fmt=X", X becomes the format and the header is turned off, because the format writes
  // its own lines.
  if (a.starts_with("fmt=")) {
    u.dump = UserDump::fmt;
    u.format = a.substr(4);
    u.header = false;
    return 0;
  }
  for (const DumpRow& row : kDumps) {
    // The first keyword that compares equal wins. An unknown keyword falls through to -1, which is
    // reported with the usage hint.
    if (Kut_strccmp(a, row.keyword) != 0) continue;
    u.dump = row.dump;
    u.delim = row.delim;
    u.quoting = row.quoting;
    return 0;
  }
  err = "invalid dump format " + std::string(a);
  return -1;
}

// Rows with letter 0 only carry usage text. The level column decides in which usage a row appears:
// ADM_FULL rows are kept for the longer one.
constexpr Row kRows[] = {
    {0,   false, ADM_LISTED, "options:", nullptr},
    {'x', false, ADM_LISTED, "  -x           delete user", &adm_set<&UserSettings::del, true>},
    {'d', false, ADM_LISTED, "  -d           user is a department", dept},
    {'p', false, ADM_LISTED, "  -p           prompt for a password", &adm_set<&UserSettings::prompt, true>},
    {'n', true,  ADM_LISTED, "  -n name      user name", name_tag},
    {'e', true,  ADM_LISTED, "  -e ext       DID extension", did_tag},
    {'P', false, ADM_LISTED, "  -P           get user profile", profile},
    {'t', true,  ADM_LISTED, "  -t tag[=val] specify tag to list/set", any_tag},
    {'T', false, ADM_LISTED, "  -T           test if user exists", &adm_set<&UserSettings::test, true>},
    {'q', false, ADM_LISTED, "  -q           quiet mode", &adm_set<&UserSettings::quiet, true>},
    {0,   false, ADM_LISTED, "", nullptr},
    {'E', true,  ADM_LISTED, "  -E ext       list name for given DID ext", &adm_set_arg<&UserSettings::did>},
    {'l', false, ADM_LISTED, "  -l           list users", &adm_set<&UserSettings::list, true>},
    {0,   false, ADM_FULL,   "", nullptr},
    {'M', false, ADM_FULL,   "  -M           create master-profile if needed", &adm_set<&UserSettings::master, true>},
    {'D', true,  ADM_FULL,   "  -D dir       specify available directory (data source)", dir_option<0>},
    {'R', true,  ADM_FULL,   "  -R dir       remove directory (data source)", dir_option<1>},
    {'h', true,  ADM_FULL,   "  -h on|off    display header", header},
    {'f', true,  ADM_FULL,   "  -f fields    specify field list", &adm_set_arg<&UserSettings::fields>},
    {'F', true,  ADM_FULL,   "  -F spec      output format (csv,pipe,tab,tag,eval,tcl,xml,fmt=str)", dump_format},
    {0,   false, ADM_LISTED, "", nullptr},
    {0,   false, ADM_LISTED, "userid         userid to modify", nullptr},
    {0,   false, ADM_FULL,   "               (use - to take list from stdin)", nullptr},
    {0,   false, ADM_LISTED, "", nullptr},
};

// The option listing at the requested level is followed by a pointer to "-help tags" for the tag
// list.
void usage(const AdmSession& s, int level) {
  adm_options_usage(s, usr_options, level);
  adm_print("use \"" + std::string(s.prog) + " " + std::string(s.cmd) + " -help tags\" to list tags\n");
}

// Everything one run works with.
struct UserRun {
  const AdmSession& s;
  UserSettings& u;
  UserTags& tags;
  TqxPtr display;  // the display field list
  // list_users sets this after the first user, so only that user's text is asked for with a
  // header.
  bool headed = false;  // the listing's header has been printed
  CmFldDsp json;   // -F json: the display engine in mode json
  // The JSON engine state is freed when the run ends, on every return path of run_user that built
  // one.
  ~UserRun() { cm_flddsp_free(&json); }
};

bool fits_clientid(std::string_view id) {
  // The probe is a throwaway user object. A clientid that Tqx_Set_Char refuses, or a failed build,
  // counts as not fitting.
  TqxPtr probe(Tqx_Build_Obj("obj-user"));
  return probe != nullptr && Tqx_Set_Char(probe.get(), "clientid", std::string(id).c_str()) == 0;
}

// A user id is refused before any request when clientid cannot hold it.
int check_id(const AdmSession& s, std::string_view id) {
  return fits_clientid(id) ? 0 : s.fail("clientid too long");
}

// Parses the options; -1 to go on, else the exit status.
int parse(const AdmSession& s, int argc, char** argv, UserSettings& u) {
  // The letters come from the same rows that adm_apply_option looks up, so every letter Kut_optget
  // accepts has a handler.
  const std::string letters = adm_optstring(usr_options.rows);
  std::string err;
  for (int c; (c = Kut_optget(argc, argv, letters)) != -1;) {
    // A negative value other than -1 is an error from Kut_optget itself, reported with its own
    // message and the usage hint.
    if (c < 0) return adm_option_error(s, Kut_opt_errmsg(), true);
    const int rc = adm_apply_option(usr_options.rows, u, static_cast<char>(c), voptarg, err);
    if (rc < 0) return adm_option_error(s, err, rc != kNoHint);
  }
  return -1;
}

// Appends the "dir" entry (the directories) to the user field list.
int add_dir_entry(const AdmSession& s, TqxPtr& fields) {
  TqxPtr entry(Tqx_Build_Obj("obj-dbfld"));
  if (entry == nullptr) return s.fail("Cannot create field entry");
  Tqx_Set_Char(entry.get(), "tgname", "dir");
  Tqx_Set_Char(entry.get(), "tgfield", "directories");
  Tqx_Set_Char(entry.get(), "tgdesc", "available directories");
  Tqx_Set_Enum(entry.get(), "tgtype", TYP_LIST);
  // The entry is wrapped in a list node. It is released from the TqxPtr only after the node
  // exists, so on failure the TqxPtr still frees it.
  TqxObj* node = Tqx_Bnew(entry.get());
  if (node == nullptr) return s.fail("Cannot create list entry");
  entry.release();
  // Tqx_Bappend takes the old list and returns the new head, which fields then holds.
  fields.reset(Tqx_Bappend(fields.release(), node));
  return 0;
}

// The start and end tag lines of the XML list that wraps several users.
constexpr std::string_view kXmlListBeg = "<obj-list>\n";
constexpr std::string_view kXmlListEnd = "</obj-list>\n";

// One user's element group as an entry of the open XML list.
void xml_list_entry(CmFldSink out, const XdNode* group) {
  // The writer forwards every byte to the sink and always reports success.
  const XmlWriteFn write = [out](std::span<const char> bytes, std::string&) {
    out.write(std::string_view(bytes.data(), bytes.size()));
    return 0;
  };
  std::string err;
  XmlWriteState st;
  st.write = &write;
  st.errbuf = &err;
  // Depth 1 writes the group one level inside the list opened by kXmlListBeg. The buffer is
  // flushed only when saving succeeds.
  st.depth = 1;
  if (xml_save_list(st, group) == 0) st.flush();
}

// One user in dump mode, written to out; in_list: an entry of an open XML
// list or JSON array (a user on its own in XML goes to standard output).
void dump_user(UserRun& r, CmFldSink out, const TqxObj* user, bool in_list) {
  const UserSettings& u = r.u;
  std::string err;
  // JSON output goes entirely through the display engine set up in build_display.
  if (u.dump == UserDump::json) return cm_flddsp_output(out, &r.json, user);
  if (u.dump == UserDump::xml) {
    XdPtr group(xml_obj_to_flds(user, r.display.get(), nullptr, &err));
    // If the user cannot be turned into fields, nothing is written for that user and no error is
    // shown.
    if (!group) return;
    if (in_list) {
      xml_list_entry(out, group.get());
    } else {
      // Buffered standard output is flushed first, so earlier lines come before the XML that
      // xml_save writes.
      std::fflush(stdout);
      xml_save("-", group.get(), false, err);
    }
    return;
  }
  std::string line;
  switch (u.dump) {
    case UserDump::fmt: cm_fld_obj_to_fmt(line, user, r.display.get(), u.format, r.s.langid); break;
    case UserDump::eval: cm_fld_obj_to_eval(line, user, r.display.get(), u.delim); break;
    case UserDump::tcl: cm_fld_obj_to_tcl(line, user, r.display.get()); break;
    // The default covers the plain forms (csv, pipe and tab), written with the delimiter and
    // quoting taken from kDumps.
    default: cm_fld_obj_to_str(line, user, r.display.get(), u.delim, u.quoting); break;
  }
  line += '\n';
  out.write(line);
}

// Shows one user: 0, or 1 when the server has none.
int show_user(UserRun& r, const char* id, bool in_list) {
  std::string err;
  TqxPtr user = r.u.profile ? Adm_User_Get_Profile(r.s.ctx, id, err) : Adm_User_Get(r.s.ctx, id, err);
  if (user == nullptr) {
    // Output written so far is flushed before the error, so it appears in order. With -q there is
    // no message, but the status is still 1.
    std::fflush(stdout);
    if (!r.u.quiet) r.s.fail(err);
    return 1;
  }
  if (r.u.dump != UserDump::none) {
    dump_user(r, stdout, user.get(), in_list);
  } else {
    adm_print(tag_show_user(r.tags, r.display.get(), user.get()));
  }
  return 0;
}

// The listing of all users, each printed as it arrives. An empty list comes
// without a message and prints as one; a failed request always has one.
int list_users(UserRun& r) {
  // The XML wrapper and the JSON list start are written before the first user, and their ends only
  // after the request succeeds.
  const bool xml = r.u.dump == UserDump::xml;
  AdmListOut out;
  if (xml) out.sink().write(kXmlListBeg);
  cm_flddsp_list_beg(out.sink(), &r.json);
  const auto each = [&](const TqxObj* user) {
    if (r.u.dump != UserDump::none) {
      dump_user(r, out.sink(), user, true);
    } else {
      out.sink().write(tag_list_user(user, !r.headed));
      r.headed = true;
    }
    // Each user is passed on to the output as soon as it is written.
    out.pass();
  };
  std::string err;
  if (Adm_User_List_Each(r.s.ctx, nullptr, 1, 0, each, err) != 0) {
    // On a failed request the output is marked failed, and the closing tags are not written.
    out.fail();
    return r.s.fail(err);
  }
  cm_flddsp_list_end(out.sink(), &r.json);
  if (xml) out.sink().write(kXmlListEnd);
  out.finish();
  return 0;
}

// Shows the user named by each line of standard input.
int show_stdin_users(UserRun& r) {
  const bool xml = r.u.dump == UserDump::xml;
  if (xml) adm_print(kXmlListBeg);
  cm_flddsp_list_beg(stdout, &r.json);
  int rc = 0;
  std::string id;
  // The loop stops at the first line that is too long, has an unfit id or names a missing user.
  // The list wrapper is still closed after it.
  for (UsrLine got; rc == 0 && (got = usr_read_line(stdin, id, USR_NAME_MAX)) != UsrLine::end;) {
    std::fflush(stdout);
    if (got == UsrLine::too_long) {
      rc = r.s.fail("input line too long");
    } else if (check_id(r.s, id) != 0) {
      rc = 1;
    } else {
      rc = show_user(r, id.c_str(), true);
    }
  }
  cm_flddsp_list_end(stdout, &r.json);
  if (xml) adm_print(kXmlListEnd);
  return rc;
}

// Sends a user that the server has (update) or has not (add).
int send_user(const AdmSession& s, const TqxObj* user, bool add) {
  std::string err;
  const int rc = add ? Adm_User_Add(s.ctx, user, err) : Adm_User_Update(s.ctx, user, err);
  return rc == 0 ? 0 : s.fail(err);
}

int add_or_update(const UserRun& r, const char* id) {
  std::string err;
  TqxPtr user = Adm_User_Get(r.s.ctx, id, err);
  // Any failed lookup is taken as "no such user", which leads to an add.
  const bool add = user == nullptr;
  if (add) {
    user.reset(Tqx_Build_Obj("obj-user"));
    if (user == nullptr) return r.s.fail("Cannot create user object: No memory");
    Tqx_Set_Char(user.get(), "clientid", id);
    Tqx_Set_Enum(user.get(), "usertype", kUsrInd);
    // A new user is an individual. It is an administrator when the id compares equal to the
    // administrator name, and a regular user otherwise.
    Tqx_Set_Enum(user.get(), "usrmode", Kut_strccmp(id, Kut_zem_adm_name()) == 0 ? kUsrAdmin : kUsrReg);
  }
  // Tags are applied to new and existing users alike.
  if (tag_upd_user(r.tags, user.get(), err) != 0) return r.s.fail(err);
  // The directory list is replaced by a copy of the -D/-R entries, so u.dirs stays owned by the
  // settings.
  Tqx_Set_List(user.get(), "directories", TqxPtr(Tqx_Copy_List(r.u.dirs.get())));
  return send_user(r.s, user.get(), add);
}

int add_or_update_record(const UserRun& r, const std::string& line) {
  std::string err;
  // Each line is split on the dump delimiter into the fields of the display list.
  TqxPtr rec = cm_fld_str_to_obj("obj-user", line, r.display.get(), r.u.delim, err);
  if (rec == nullptr) return r.s.fail(err);
  if (tag_upd_user(r.tags, rec.get(), err) != 0) return r.s.fail(err);
  TqxPtr known = Adm_User_Get(r.s.ctx, Tqx_Get_Char(rec.get(), "clientid"), err);
  if (known != nullptr) {
    // For a known user, the known record and the line are combined by Tqx_Update_Obj before the
    // update is sent.
    Tqx_Update_Obj(rec.get(), known.get(), 0);
    return send_user(r.s, rec.get(), false);
  }
  // For a new user, a usrmode or usertype left at -1 (unset by the line) gets the
  // regular-individual default.
  if (Tqx_Get_Enum(rec.get(), "usrmode") == -1) Tqx_Set_Enum(rec.get(), "usrmode", kUsrReg);
  if (Tqx_Get_Enum(rec.get(), "usertype") == -1) Tqx_Set_Enum(rec.get(), "usertype", kUsrInd);
  return send_user(r.s, rec.get(), true);
}

int delete_user(const AdmSession& s, const char* id) {
  std::string err;
  return Adm_User_Delete(s.ctx, id, err) == 0 ? 0 : s.fail(err);
}

// Adds, updates or deletes the user of each line of standard input, up to
// the first that fails.
int stdin_records(const UserRun& r) {
  // Delete mode reads bare ids, so only it can run with -F json.
  if (r.u.dump == UserDump::json && !r.u.del) return r.s.fail("json is an output form: records cannot be read in it");
  std::string line;
  for (UsrLine got; (got = usr_read_line(stdin, line, USR_RECORD_MAX)) != UsrLine::end;) {
    if (got == UsrLine::too_long) return r.s.fail("input line too long");
    int rc;
    if (r.u.del) {
      // In delete mode each line is a user id, checked against the clientid size before the
      // request.
      rc = check_id(r.s, line) != 0 ? 1 : delete_user(r.s, line.c_str());
    } else {
      rc = add_or_update_record(r, line);
    }
    if (rc != 0) return 1;
  }
  return 0;
}

// Reads the password twice and records it as the tag "pwd". -1 to go on,
// else the exit status.
int prompt_password(const AdmSession& s, UserTags& tags) {
  std::string first;
  for (;;) {
    std::string second;
    TioRead got = tio_getpass("Enter password: ", first);
    // The second prompt appears only after a full first line. Any other result ends with status 1,
    // or a message when the input was too long.
    if (got == TioRead::line) got = tio_getpass("Re-enter password: ", second);
    if (got == TioRead::too_long) return s.fail("password too long");
    if (got != TioRead::line) return 1;
    if (first == second) break;
    adm_print("Passwords do not match.  Try again? [y]: ");
    std::fflush(stdout);
    std::string answer;
    if (tio_getline(STDIN_FILENO, answer, USR_NAME_MAX) != TioRead::line) return 1;
    // An empty answer, "y" or "Y" asks again; anything else, or failing to read an answer, ends
    // with status 1.
    if (!answer.empty() && answer != "y" && answer != "Y") return 1;
  }
  // An empty password is stored as "!" instead of an empty value.
  if (first.empty()) first = "!";
  std::string err;
  if (tag_add(tags, "pwd", first, err) != 0) return s.fail(err);
  return -1;
}

// The display field list from -f, or from the header line of standard input.
int build_display(UserRun& r, TqxPtr& fields, bool stdin_mode) {
  UserSettings& u = r.u;
  // In list mode the "dir" entry is appended so directories can be shown, and the tags then use
  // the extended field list.
  if (u.list) {
    if (add_dir_entry(r.s, fields) != 0) return 1;
    r.tags.fields = fields.get();
  }
  std::string names = u.fields != nullptr ? u.fields : "";
  char split = ',';
  // With standard input and the header on, the field names come from the first input line and are
  // split on the dump delimiter (for example '|' with -F pipe). Otherwise they come from -f and
  // are split on ','.
  if (stdin_mode && u.header) {
    if (usr_read_line(stdin, names, USR_NAME_MAX) == UsrLine::too_long) return r.s.fail("input line too long");
    split = u.delim;
  }
  std::string err;
  r.display = cm_fld_validate(fields.get(), names, split, false, err);
  // A null list with no message is not an error.
  if (r.display == nullptr && !err.empty()) return r.s.fail(err);
  if (u.dump == UserDump::json) {
    // The JSON form goes through the display engine; it has no header line.
    std::string mode_err;
    // JSON mode is selected through the engine's own -F option, and the engine gets a copy of the
    // display list.
    cm_flddsp_init(&r.json, nullptr);
    cm_flddsp_opt(&r.json, 'F', "json", mode_err);
    r.json.fields.reset(Tqx_Copy_List(r.display.get()));
    return 0;
  }
  // In the other dump forms a header line of field names is printed first, unless -h off or fmt=
  // turned it off.
  if (u.dump != UserDump::none && u.header) {
    std::string line;
    cm_fld_flds_to_str(line, r.display.get(), u.delim);
    adm_print(line + "\n");
  }
  return 0;
}

int run_user(const AdmSession& s, int argc, char** argv, bool list, bool del) {
  std::string err;
  // The field list is fetched first because both the tag help and the option handlers need it.
  TqxPtr fields = Adm_Dbs_Fields(s.ctx, "user", err);
  if (fields == nullptr && !err.empty()) return s.fail(err);
  if (voptind >= 1 && voptind < argc) {
    // Before parsing, a help word is checked: 1 or 2 prints the usage at that level (or the tag
    // list when "tags" follows), and 3 prints the version.
    switch (const int word = adm_help_word(argv[voptind])) {
      case 1:
      case 2:
        if (voptind + 1 < argc && std::strcmp(argv[voptind + 1], "tags") == 0) {
          adm_print(tag_list(fields.get()));
        } else {
          usage(s, word);
        }
        return 0;
      case 3: adm_print_version(s.prog, false); return 0;
      default: break;
    }
  }
  UserTags tags(fields.get());
  UserSettings u;
  u.tags = &tags;
  u.list = list;
  u.del = del;
  if (int st = parse(s, argc, argv, u); st >= 0) return st;
  // A -f value that asks for help prints the field help instead of running.
  if (u.fields != nullptr && cm_flddsp_wants_help(u.fields, fields.get())) {
    cm_flddsp_help(stdout, nullptr, fields.get(), false);
    return 0;
  }

  // -M without listing only checks the master profile and exits.
  if (u.master && !u.list) return Adm_User_Check_MP(s.ctx, err) == 0 ? 0 : s.fail(err);

  // Listing with -M and no operand shows the master profile under its reserved id.
  const char* id = voptind < argc ? argv[voptind] : (u.list && u.master ? kMasterId : nullptr);
  const bool stdin_mode = id != nullptr && std::strcmp(id, "-") == 0;
  // In "-" mode standard input carries ids or records, so there is no password prompt.
  if (stdin_mode) u.prompt = false;
  if (id != nullptr && !stdin_mode && check_id(s, id) != 0) return 1;

  if (u.test) {
    if (id == nullptr) return s.usage_error("missing userid");
    const bool exists = Adm_User_Get(s.ctx, id, err) != nullptr;
    if (!u.quiet) adm_print(std::string("User ") + id + (exists ? " exists\n" : " does not exist\n"));
    return exists ? 0 : 1;
  }

  UserRun r{s, u, tags, nullptr, false, {}};
  // A display list is needed only for standard input, a dump form or listing.
  if (stdin_mode || u.dump != UserDump::none || u.list) {
    if (int st = build_display(r, fields, stdin_mode); st != 0) return st;
  }

  if (u.did != nullptr) {
    TqxPtr owner = Adm_User_DID(s.ctx, u.did, err);
    // A failed DID lookup returns 1 without a message.
    if (owner == nullptr) return 1;
    adm_print(std::string(CmText{Tqx_Get_Char(owner.get(), "clientid")}) + "\n");
    return 0;
  }

  if (!u.list) {
    if (id == nullptr) return s.usage_error("missing userid");
    // An empty id is refused only here, on the change path.
    if (*id == '\0') return s.usage_error("empty userid specified");
    if (u.prompt) {
      if (int st = prompt_password(s, tags); st >= 0) return st;
    }
    if (stdin_mode) return stdin_records(r);
    return u.del ? delete_user(s, id) : add_or_update(r, id);
  }

  // Listing with no id, or an empty one, lists every user; "-" shows the users named on standard
  // input; any other id shows that user.
  if (id == nullptr || *id == '\0') return list_users(r);
  if (stdin_mode) return show_stdin_users(r);
  return show_user(r, id, false);
}

}  // namespace

const AdmOptions<UserSettings> usr_options = {"[options] userid", kRows, {}, true, false};

int usr_add_dir(UserSettings& u, const char* name, int32_t rtype, std::string& err) {
  TqxPtr dir(Tqx_Build_Obj("obj-resource"));
  if (dir == nullptr) {
    err = "memory error";
    return -1;
  }
  // A refused rname counts as too long.
  if (Tqx_Set_Char(dir.get(), "rname", name) != 0) {
    err = "rname too long";
    return -1;
  }
  Tqx_Set_Word(dir.get(), "rtype", rtype);
  TqxObj* node = Tqx_Bnew(dir.get());
  if (node == nullptr) {
    err = "memory error";
    return -1;
  }
  // The resource is released only after its node exists, so on failure the TqxPtr still frees it.
  dir.release();
  u.dirs.reset(Tqx_Bappend(u.dirs.release(), node));
  return 0;
}

UsrLine usr_read_line(std::FILE* in, std::string& out, std::size_t max) {
  out.clear();
  bool any = false;
  bool over = false;
  // Characters beyond max are dropped, but the rest of the line is still read, so the next call
  // starts at the next line.
  for (int c; (c = std::getc(in)) != EOF;) {
    any = true;
    if (c == '\n') break;
    if (out.size() < max) {
      out += static_cast<char>(c);
    } else {
      over = true;
    }
  }
  // The end is reported only when nothing at all was read. A bare "\n" gives an empty line, and a
  // last line without a newline is still returned.
  if (!any) return UsrLine::end;
  if (over) {
    // A line that is too long comes back empty. For example, with max 3, "abcd\n" gives too_long.
    out.clear();
    return UsrLine::too_long;
  }
  while (!out.empty() && std::isspace(static_cast<unsigned char>(out.back()))) out.pop_back();
  return UsrLine::line;
}

// The three commands differ only in whether they start in list mode or delete mode.
int do_usr_cmd(const AdmSession& s, int argc, char** argv) { return run_user(s, argc, argv, false, false); }
int do_lus_cmd(const AdmSession& s, int argc, char** argv) { return run_user(s, argc, argv, true, false); }
int do_dus_cmd(const AdmSession& s, int argc, char** argv) { return run_user(s, argc, argv, false, true); }
