// The directory command: list, show, delete, add and update data sources.
#include "admin/cmd_dir.h"

#include <cstdio>
#include <string>

#include "admclient/adm_ops.h"
#include "admin/handlers.h"
#include "common/cm_text.h"
#include "common/flddsp.h"
#include "object/enum_values.h"
#include "util/kut_optget.h"
#include "util/kut_scramble.h"
#include "util/kut_string.h"
#include "util/tio.h"

namespace {

using Row = AdmOpt<DirSettings>;

// The longest answer read after "Try again?".
constexpr std::size_t kAnswerMax = 127;

// Strips the same six white-space characters from both ends, and an empty or all-blank view gives
// an empty view. For example, " a b\t" gives b 1 and e 3, so substr(1, 3) is "a b".
std::string_view trim(std::string_view s) {
  const std::size_t b = s.find_first_not_of(" \t\r\n\f\v");
  if (b == std::string_view::npos) return {};
  const std::size_t e = s.find_last_not_of(" \t\r\n\f\v");
  return s.substr(b, e - b + 1);
}

// The -d handler. An unknown datatype name leaves kind at -1 and reports the message with the
// usage hint.
int kind(DirSettings& dir, const char* arg, std::string& err) {
  dir.kind = dir_kind(arg);
  if (dir.kind >= 0) return 0;
  dir.fail = DirFail::hint;
  err = "Invalid datatype";
  return -1;
}

// The -t handler. Any refusal from dir_tag_add (unknown tag, bad value, too long) is reported as a
// plain message without the usage hint.
int tag(DirSettings& dir, const char* arg, std::string& err) {
  dir.fail = DirFail::plain;
  return dir_tag_add(dir.fields, arg, dir.pending, err);
}

// Reads the password twice without echo until both agree, or the answer to
// "Try again?" says no. 0 with the password; -1 with a message, or without
// one when the user gave up or the input ended.
int read_password(std::string& password, std::string& err) {
  // Each round asks for both entries. The second prompt is skipped when the first did not give a
  // complete line, and an over-long entry at either prompt leaves "password too long".
  for (;;) {
    std::string again;
    TioRead got = tio_getpass("Enter password: ", password);
    if (got == TioRead::line) got = tio_getpass("Re-enter password: ", again);
    if (got == TioRead::too_long) err = "password too long";
    // Any other failed read, such as end of input, returns -1 with err untouched, and prompt turns
    // that into a silent refusal.
    if (got != TioRead::line) return -1;
    if (password == again) return 0;
    adm_print("Passwords do not match.  Try again? [y]: ");
    std::fflush(stdout);
    std::string answer;
    // End of input or an unreadable answer also gives up without a message.
    if (tio_getline(STDIN_FILENO, answer, kAnswerMax) != TioRead::line) return -1;
    // An empty answer counts as yes, matching the [y] default; anything starting with neither y
    // nor Y gives up.
    if (!answer.empty() && answer[0] != 'y' && answer[0] != 'Y') return -1;
  }
}

// The -p handler, whose argument is unused. The password becomes a pending "pwd" setting, so the
// tag must be in the field list fetched before parsing.
int prompt(DirSettings& dir, const char*, std::string& err) {
  std::string password;
  if (read_password(password, err) != 0) {
    // No message means the user gave up or input ended, so nothing more is printed; otherwise the
    // read error is shown plainly.
    dir.fail = err.empty() ? DirFail::silent : DirFail::plain;
    return -1;
  }
  // An empty password is kept as "!", which dir_setting_add leaves unscrambled, instead of an
  // empty value, which would clear the field.
  if (password.empty()) password = "!";
  // Set before the call so that a refused setting, such as a scrambled password too long for the
  // field, is shown plainly.
  dir.fail = DirFail::plain;
  return dir_setting_add(dir.fields, "pwd", password, dir.pending, err);
}

// Rows with letter 0 are headings of the usage text only. -u, -t and -d take an argument; the
// others are switches.
constexpr Row kRows[] = {
    {0,   false, ADM_LISTED, "options:", nullptr},
    {'l', false, ADM_LISTED, "  -l              List this directory", &adm_set<&DirSettings::list, true>},
    {'x', false, ADM_LISTED, "  -x              Delete this directory", &adm_set<&DirSettings::remove, true>},
    {'u', true,  ADM_LISTED, "  -u userid       user id to access directory", &adm_set_arg<&DirSettings::userid>},
    {'p', false, ADM_LISTED, "  -p              prompt for user password", prompt},
    {'t', true,  ADM_LISTED, "  -t tag[=val]    specify tag to list/set", tag},
    {'d', true,  ADM_LISTED,
     "  -d datatype     type of directory\n"
     "                  Possible values are:\n"
     "                      ldap (default)\n"
     "                      sync\n"
     "                      db",
     kind},
};

// The options, reported as each refusal asks. -1 to go on with the operands
// at voptind, else the exit status.
int parse(const AdmSession& s, int argc, char** argv, DirSettings& dir) {
  // The option letters come from the same rows that print the usage, so the accepted options and
  // the help text match.
  const std::string letters = adm_optstring(dir_options.rows);
  std::string err;
  for (int c; (c = Kut_optget(argc, argv, letters)) != -1;) {
    // A negative code other than -1 is an error from Kut_optget, and its message is shown with the
    // usage hint.
    if (c < 0) return adm_option_error(s, Kut_opt_errmsg(), true);
    // A handler result of 0 or more accepts the option. On refusal, the handler's dir.fail chooses
    // how err is reported.
    if (adm_apply_option(dir_options.rows, dir, static_cast<char>(c), voptarg, err) >= 0) continue;
    switch (dir.fail) {
      case DirFail::hint: return adm_option_error(s, err, true);
      case DirFail::plain: return s.fail(err);
      // The reason was already shown, or there is none, so only exit status 1 is returned.
      case DirFail::silent: return 1;
    }
  }
  // -1 tells do_dir_cmd to go on with the operands, which start at voptind.
  return -1;
}

// A null list with an empty message is taken as no sources, and nothing is printed, not even the
// header. The header is added only before the first row.
int list_all(const AdmSession& s) {
  std::string err;
  TqxPtr sources = Adm_Dir_List(s.ctx, err);
  if (sources == nullptr && !err.empty()) return s.fail(err);
  std::string out;
  for (const TqxObj* d : TqxItems(sources.get())) {
    if (out.empty()) {
      out = "Source-ID     Source-name               Database-server           Type\n"
            "------------  ------------------------  ------------------------  ----\n";
    }
    char line[128];
    // Each column is padded and cut to its width, so a 30-character source name shows only its
    // first 24 characters.
    std::snprintf(line, sizeof line, "%-12.12s  %-24.24s  %-24.24s  %-4.4s\n",
                  std::string(CmText{Tqx_Get_Char(d, "sourceid")}).c_str(),
                  std::string(CmText{Tqx_Get_Char(d, "sourcename")}).c_str(),
                  std::string(CmText{Tqx_Get_Char(d, "dataserver")}).c_str(),
                  dir_kind_name(Tqx_Get_Enum(d, "datatype")));
    out += line;
  }
  adm_print(out);
  return 0;
}

// Prints one line per entry of the server's datasource field list: the tag name, the description
// padded to 28, then the value as dir_value_text renders it. A missing source is an error here
// even without a message.
int show(const AdmSession& s, const char* id) {
  std::string err;
  TqxPtr fields = Adm_Dbs_Fields(s.ctx, "datasource", err);
  if (fields == nullptr && !err.empty()) return s.fail(err);
  TqxPtr source = Adm_Dir_Get(s.ctx, id, err);
  if (source == nullptr) return s.fail(err);
  std::string out;
  for (const TqxObj* entry : TqxItems(fields.get())) {
    char desc[128];
    std::snprintf(desc, sizeof desc, "%-28s", std::string(CmText{Tqx_Get_Char(entry, "tgdesc")}).c_str());
    out += std::string(CmText{Tqx_Get_Char(entry, "tgname")}) + " " + desc + " : " +
           dir_value_text(source.get(), entry) + "\n";
  }
  adm_print(out);
  return 0;
}

int remove(const AdmSession& s, const char* id) {
  std::string err;
  if (Adm_Dir_Delete(s.ctx, id, err) != 0) return s.fail(err);
  adm_print(std::string("Directory ") + id + " has been removed\n");
  return 0;
}

// Updates the data source the server has, or adds a new one of the -d kind.
int add_or_update(const AdmSession& s, const DirSettings& dir, const char* id) {
  std::string err;
  // The lookup's err is not checked: any null result is taken to mean the source is new, and the
  // add call then reports its own error.
  TqxPtr source = Adm_Dir_Get(s.ctx, id, err);
  const bool add = source == nullptr;
  if (add) {
    source.reset(Tqx_Build_Obj("obj-datasource"));
    if (source == nullptr) return s.fail("Cannot create datasource object: No memory");
    if (Tqx_Set_Char(source.get(), "sourceid", id) != 0) return s.fail("sourceid too long");
    // Without -d a new source is LDAP. On an existing source -d is not used, though a -t setting
    // of the datatype field still applies.
    Tqx_Set_Enum(source.get(), "datatype", dir.kind >= 0 ? dir.kind : kLdap);
  }
  // -u is stored before the pending settings, so a -t tag naming the same field would replace it.
  if (dir.userid != nullptr && Tqx_Set_Char(source.get(), "userid", dir.userid) != 0) {
    return s.fail("userid too long");
  }
  // Settings are applied in command-line order, so a later -t of the same tag wins.
  if (dir_apply(source.get(), dir.pending, err) != 0) return s.fail(err);
  const int rc = add ? Adm_Dir_Add(s.ctx, source.get(), err) : Adm_Dir_Update(s.ctx, source.get(), err);
  if (rc != 0) return s.fail(err);
  adm_print(std::string("Directory ") + id + (add ? " created\n" : " updated\n"));
  return 0;
}

// Only these two types get the length check and the "too long" messages.
bool is_text(int32_t type) { return type == TYP_STR || type == TYP_PATH; }

// The types a value given as text can be stored in.
bool is_settable(int32_t type) {
  switch (type) {
    case TYP_STR: case TYP_PATH: case TYP_ENUM: case TYP_WORD: case TYP_LONG: case TYP_BOOL: case TYP_TIME:
      return true;
    default:
      return false;
  }
}

// True when a non-empty value reads as the type (only enumerations,
// switches and times are checked).
bool reads_as(int32_t type, const std::string& value) {
  switch (type) {
    case TYP_ENUM: return Tqx_Str_To_Enum(value.c_str()) != -1;
    case TYP_BOOL: return Tqx_Str_To_Bool(value.c_str()) != -1;
    case TYP_TIME: return Tqx_Str_To_Time(value.c_str()) != -1;
    default: return true;
  }
}

}  // namespace

const AdmOptions<DirSettings> dir_options = {"[options] [sourceid]", kRows};

// Matches against the names dir_kind_name gives, ignoring case, so the two functions agree. An
// empty text matches none and gives -1.
int32_t dir_kind(std::string_view text) {
  for (const int32_t k : {kLdap, kSync, kDb}) {
    if (Kut_strccmp(text, dir_kind_name(k)) == 0) return k;
  }
  return -1;
}

const char* dir_kind_name(int32_t kind) {
  switch (kind) {
    case kLdap: return "ldap";
    case kSync: return "sync";
    case kDb: return "db";
    default: return "?";
  }
}

// Without '=', eq is npos, so substr(0, npos) takes the whole text as the tag and the value is
// empty. For example, "  nam = Head office  " gives tag "nam" and value "Head office", and "=x"
// gives an empty tag, refused as "Invalid tag name ".
int dir_tag_add(const TqxObj* fields, std::string_view text, std::vector<DirSetting>& pending, std::string& err) {
  text = trim(text);
  if (text.empty()) {
    err = "no tagname specified";
    return -1;
  }
  const std::size_t eq = text.find('=');
  const std::string_view value = eq == std::string_view::npos ? std::string_view() : trim(text.substr(eq + 1));
  return dir_setting_add(fields, trim(text.substr(0, eq)), value, pending, err);
}

int dir_setting_add(const TqxObj* fields, std::string_view tag, std::string_view value,
                    std::vector<DirSetting>& pending, std::string& err) {
  // The lookup finds the tag whatever its case, as "NAM" and "PWD" in the tests show.
  const TqxObj* entry = cm_fld_find(fields, tag);
  if (entry == nullptr) {
    err = "Invalid tag name " + std::string(tag);
    return -1;
  }
  DirSetting set{std::string(tag), std::string(CmText{Tqx_Get_Char(entry, "tgfield")}),
                 Tqx_Get_Enum(entry, "tgtype"), std::string(value)};
  // The password is scrambled before the checks, so the length check below applies to the
  // scrambled form. An empty value or "!" is kept as given.
  if (!value.empty() && Kut_strccmp(tag, "pwd") == 0 && value != "!") set.value = Kut_encrypt_str(value);
  // An empty value skips the type check and is accepted for any type.
  if (!value.empty() && !reads_as(set.type, set.value)) {
    err = "Invalid value " + std::string(value) + " for tag " + std::string(tag);
    return -1;
  }
  // The value must be shorter than tglen: with tglen 32, a 31-character sourceid fits and a
  // 32-character one is refused. An unset or non-positive tglen means no check.
  const int32_t length = Tqx_Get_Word(entry, "tglen");
  if (is_text(set.type) && length > 0 && set.value.size() >= static_cast<std::size_t>(length)) {
    err = set.field + " too long";
    return -1;
  }
  pending.push_back(std::move(set));
  return 0;
}

// Uses the type the object gives for each field, not the type recorded in the pending setting.
// Stops at the first refusal, leaving earlier settings already stored in the object.
int dir_apply(TqxObj* source, const std::vector<DirSetting>& pending, std::string& err) {
  for (const DirSetting& set : pending) {
    const int32_t type = Tqx_Field_Type(source, set.field);
    if (type == -1) continue;  // a field this client's type does not have
    if (!is_settable(type)) {
      err = "Cannot set " + set.field;
      return -1;
    }
    // Tqx_Set converts from text. A refusal reads as "too long" for text fields and as an invalid
    // value for the rest.
    if (Tqx_Set(source, set.field, set.value.c_str()) != 0) {
      err = is_text(type) ? set.field + " too long" : "Invalid value " + set.value + " for tag " + set.tag;
      return -1;
    }
  }
  return 0;
}

// Chooses the rendering by the field list's type, not the object's. Paths, times, lists and other
// types show "<unknown>", as does an unset enumeration, while an unset word shows its raw -1.
std::string dir_value_text(const TqxObj* source, const TqxObj* entry) {
  const std::string field(CmText{Tqx_Get_Char(entry, "tgfield")});
  switch (Tqx_Get_Enum(entry, "tgtype")) {
    case TYP_STR: {
      const char* text = Tqx_Get_Char(source, field);
      return text != nullptr ? text : "<none>";
    }
    case TYP_ENUM: {
      const int32_t v = Tqx_Get_Enum(source, field);
      return v == -1 ? "<unknown>" : Tqx_Enum_To_Str(v);
    }
    case TYP_WORD: return std::to_string(Tqx_Get_Word(source, field));
    case TYP_LONG: return std::to_string(Tqx_Get_Long(source, field));
    case TYP_BOOL: {
      const int32_t v = Tqx_Get_Bool(source, field);
      // 1 is yes and 0 is no; any other value, as for an unset switch, is "<unset>".
      return v == 1 ? "yes" : v == 0 ? "no" : "<unset>";
    }
    default: return "<unknown>";
  }
}

int do_dir_cmd(const AdmSession& s, int argc, char** argv) {
  DirSettings dir;
  std::string err;
  // Fetched before options are parsed because -t and -p check their tags against this list. A null
  // list with no message does not stop the command.
  TqxPtr fields = Adm_Dbs_Fields(s.ctx, "datasource", err);
  if (fields == nullptr && !err.empty()) return s.fail(err);
  dir.fields = fields.get();
  // Help words print the usage at the level they ask for and end the command with that status.
  if (int st = adm_help_words(s, argc, argv, [&](int level) { adm_options_usage(s, dir_options, level); });
      st >= 0) {
    return st;
  }
  // A negative result means all options were accepted and the operands start at voptind.
  if (int st = parse(s, argc, argv, dir); st >= 0) return st;

  const int count = argc - voptind;
  const char* id = count > 0 ? argv[voptind] : nullptr;
  // Only -l may go without a sourceid; -l with one shows that source in detail instead of the
  // list.
  if (!dir.list && id == nullptr) return s.usage_error("no sourceid specified");
  if (count > 1) return s.usage_error("too many arguments");

  // When several are given, -l is acted on before -x, and -x before adding or updating.
  if (dir.list) return id == nullptr ? list_all(s) : show(s, id);
  if (dir.remove) return remove(s, id);
  return add_or_update(s, dir, id);
}
