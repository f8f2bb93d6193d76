// The phone-book command: options, the sub-command, and the phone book
// opened once around it and closed whatever its outcome.
#include "admin/cmd_pb.h"

#include <cstdio>
#include <iterator>
#include <string>

#include "admclient/adm_ops.h"
#include "admin/cmd_pb_records.h"
#include "admin/handlers.h"
#include "admin/subcmd.h"
#include "common/fldtag.h"
#include "util/kut_optget.h"
#include "util/kut_string.h"

namespace {

using Row = AdmOpt<PbSettings>;

// Only the first character is checked, so "group" selects 'g'. An empty argument hits its NUL and
// gives "invalid db type " with nothing after it.
int db_type(PbSettings& pb, const char* arg, std::string& err) {
  switch (*arg) {
    case 'p':
    case 'g':
    case 'm':
      pb.db = *arg;
      return 0;
    default:
      err = std::string("invalid db type ") + arg;
      return -1;
  }
}

// Tqx_Str_To_Bool rejects by returning a negative value, and any nonzero answer turns the header
// on, so "YES" and "2" mean on while "0" and "off" mean off.
int header(PbSettings& pb, const char* arg, std::string& err) {
  const int32_t on = Tqx_Str_To_Bool(arg);
  if (on < 0) {
    err = std::string("invalid hdr option ") + arg;
    return -1;
  }
  pb.header = on != 0;
  return 0;
}

// Only the first letter decides, and it is compared exactly: "l" and "last" both give kPbsLname,
// while "L" is refused.
int sort_order(PbSettings& pb, const char* arg, std::string& err) {
  constexpr struct {
    char letter;
    int32_t sort;
  } kSorts[] = {{'a', kPbsAlias}, {'l', kPbsLname}, {'f', kPbsFname}, {'c', kPbsCompany}, {'u', kPbsUnsorted}};
  for (const auto& s : kSorts) {
    if (*arg == s.letter) {
      pb.sort = s.sort;
      return 0;
    }
  }
  err = std::string("invalid sort order ") + arg;
  return -1;
}

// The output and input forms. A value of the pipe form is quoted when it
// holds the delimiter, so that load reads back what unload wrote.
int form(PbSettings& pb, const char* arg, std::string& err) {
  // Kut_strccmp compares against the whole argument, so "CSV" and "Pipe" match but "csvx" does
  // not. eval uses a space as its delimiter.
  constexpr struct {
    const char* name;
    char delim;
    int quoting;
    bool eval;
  } kForms[] = {{"csv", ',', 1, false}, {"pipe", '|', -1, false}, {"eval", ' ', 1, true}};
  for (const auto& f : kForms) {
    if (Kut_strccmp(f.name, arg) == 0) {
      pb.delim = f.delim;
      pb.quoting = f.quoting;
      pb.eval = f.eval;
      return 0;
    }
  }
  err = std::string("invalid output format ") + arg;
  return -1;
}

// The bag goes into cm_tag_add_str through release and comes back through reset. A refused tag
// leaves the count unchanged, and that is how the error is detected: with 2 tags held, "nothing"
// leaves the count at 2.
int filter(PbSettings& pb, const char* arg, std::string& err) {
  const int before = Tqx_Bcount(pb.filters.get());
  pb.filters.reset(cm_tag_add_str(pb.filters.release(), arg));
  if (Tqx_Bcount(pb.filters.get()) == before) {
    err = std::string("invalid tag ") + arg;
    return -1;
  }
  return 0;
}

// The sub-commands: their words, usage lines and the messages for a missing
// or unknown word; row for row, kCmdRuns says what each does.
constexpr AdmSubCmd kCmdRows[] = {
    {"info", nullptr, 1, "info", "get info on phone-book", adm_opts_doc_of<pb_cmd_options>},
    {"load", nullptr, 1, "load", "load records into database", adm_opts_doc_of<pb_cmd_options>},
    {"unload", nullptr, 1, "unload", "unload records from database", adm_opts_doc_of<pb_cmd_options>},
};
// kCmds.width is the column that cmd_lines pads to, kCmds.invalid receives the unknown word
// through adm_fill, and pb_options reuses kCmds.none.
constexpr AdmSubTable kCmds = {nullptr, 16, false, kCmdRows, "no pb cmd specified", "invalid PB cmd %s", false};

// Entries pair with kCmdRows by position, so both arrays must list the sub-commands in the same
// order.
struct PbCmd {
  int32_t mode;  // the phone book is opened in this mode
  int (*run)(const PbJob& job, int argc, char** argv);
};
// Only load opens the phone book for writing.
constexpr PbCmd kCmdRuns[] = {{kPbmRead, pb_info}, {kPbmWrite, pb_load}, {kPbmRead, pb_unload}};
// This catches a row added to only one of the arrays, but not two rows that are swapped.
static_assert(std::size(kCmdRows) == std::size(kCmdRuns));

// Each synopsis is padded with spaces to kCmds.width so the descriptions line up. resize would cut
// a synopsis that is longer than the width.
std::string cmd_lines() {
  std::string out = "cmd:";
  for (const AdmSubCmd& row : kCmdRows) {
    std::string name(row.synopsis);
    name.resize(kCmds.width, ' ');
    out += "\n  " + name + " " + row.description;
  }
  return out;
}

// Rows with letter 0 only add usage text, and the row that carries cmd_lines puts the sub-command
// list between the global options.
constexpr Row kRows[] = {
    {0,   false, ADM_LISTED, "options:", nullptr},
    {'u', true,  ADM_LISTED, "  -u user          access phone-book for user", &adm_set_arg<&PbSettings::user>},
    {'p', true,  ADM_LISTED,
     "  -p p             access person database (default)\n"
     "  -p g             access group  database\n"
     "  -p m             access member database",
     db_type},
    {0,   false, ADM_LISTED, "", nullptr},
    {0,   false, ADM_LISTED, nullptr, nullptr, cmd_lines},
    {0,   false, ADM_LISTED, "", nullptr},
};

// This table is parsed after the sub-command word, so -u here sets update while -u before the word
// names the user. The unload lines for -h and -f are text-only rows, so each letter has a single
// row.
constexpr Row kCmdOptRows[] = {
    {0,   false, ADM_LISTED, "load options:", nullptr},
    {'h', true,  ADM_LISTED, "  -h on|off        get field list from first line of data", header},
    {'u', false, ADM_LISTED, "  -u               allow update of duplicate entry", &adm_set<&PbSettings::update, true>},
    {'x', false, ADM_LISTED, "  -x               delete specified entries", &adm_set<&PbSettings::del, true>},
    {'f', true,  ADM_LISTED, "  -f list          list of tags in data", &adm_set_arg<&PbSettings::tags>},
    {'F', true,  ADM_LISTED, "  -F spec          input format (csv,pipe,eval)", form},
    {0,   false, ADM_LISTED, "", nullptr},
    {0,   false, ADM_LISTED,
     "unload options:\n"
     "  -h on|off        put field list in first line of output",
     nullptr},
    {'s', true,  ADM_LISTED,
     "  -s sort          sort order\n"
     "                     a = alias order (default)\n"
     "                     l = last name order\n"
     "                     f = first name order\n"
     "                     c = company order\n"
     "                     u = unsorted (physical) order",
     sort_order},
    {0,   false, ADM_LISTED,
     "  -f list          list of tags to display\n"
     "  -F csv           output with \",\" delimiter\n"
     "  -F pipe          output with \"|\" delimiter\n"
     "  -F eval          output in eval format",
     nullptr},
    {'t', true,  ADM_LISTED,
     "  -t tag<op>value  output records which match this tag value\n"
     "                     Valid operations are:\n"
     "                     \"=\", \"!=\", \">\", \"<\", \">=\", & \"<=\"",
     filter},
    {0,   false, ADM_LISTED, "alias ...          list of aliases to output (default is all)", nullptr},
};

// The same usage at both levels: the global options, the sub-commands and
// the sub-commands' options.
void pb_usage(const AdmSession& s) {
  std::string out = adm_usage_head(s, pb_options.synopsis);
  for (const Row& row : pb_options.rows) adm_usage_row(out, ADM_LISTED, row.level, row.usage, row.text);
  for (const Row& row : pb_cmd_options.rows) adm_usage_row(out, ADM_LISTED, row.level, row.usage, row.text);
  adm_print(out);
}

// The databases of a phone book.
constexpr PbDb kDbs[] = {
    {'p', "perflds", "obj-person", "palias"},
    {'g', "grpflds", "obj-group", "galias"},
    {'m', "memflds", "obj-member", nullptr},
};

// A letter with no entry falls back to the person database.
const PbDb& database(char letter) {
  for (const PbDb& db : kDbs) {
    if (db.letter == letter) return db;
  }
  return kDbs[0];
}

}  // namespace

const AdmSubTable pb_subcmds = kCmds;

const AdmOptions<PbSettings> pb_options = {
    "[options] <cmd> [cmd-opts]", kRows, {1, kCmds.none, -1, nullptr, true}, true, false};
const AdmOptions<PbSettings> pb_cmd_options = {nullptr, kCmdOptRows, {}, true, false};

// The first getc separates end of input from an empty last line: "" gives end, while "\n" gives
// one empty line. After max characters reading still goes on to the newline, so the next call
// starts on the next line.
TioRead pb_getline(std::FILE* in, std::string& line, std::size_t max) {
  line.clear();
  bool too_long = false;
  int c = getc_unlocked(in);
  if (c == EOF) return TioRead::end;
  for (; c != EOF && c != '\n'; c = getc_unlocked(in)) {
    if (line.size() < max) {
      line.push_back(static_cast<char>(c));
    } else {
      too_long = true;
    }
  }
  if (!too_long) return TioRead::line;
  line.clear();
  return TioRead::too_long;
}

int do_pbs_cmd(const AdmSession& s, int argc, char** argv) {
  // Help words are checked before any option is parsed.
  if (adm_help_words(s, argc, argv, [&](int) { pb_usage(s); }) >= 0) return 0;
  PbSettings pb;
  if (int st = adm_options(s, argc, argv, pb_options, pb); st >= 0) return st;
  const AdmSubCmd* row = adm_find_subcmd(kCmds, argv[voptind]);
  if (row == nullptr) {
    s.fail(adm_fill(kCmds.invalid, argv[voptind]));
    if (kCmds.invalid_hint) s.hint();
    return 1;
  }
  // Steps past the sub-command word so the second parse reads the sub-command's own options and
  // leaves voptind at its first operand, for example the aliases given to unload.
  ++voptind;
  if (int st = adm_options(s, argc, argv, pb_cmd_options, pb); st >= 0) return st;

  // The pointer difference gives the matched row's index, for example 2 for unload.
  const PbCmd& cmd = kCmdRuns[row - kCmdRows];
  std::string err;
  TqxPtr book = Adm_PB_Open(s.ctx, pb.user, nullptr, cmd.mode, err);
  if (book == nullptr) return s.fail(err);
  const PbJob job{s, pb, database(pb.db), book.get()};
  int status = cmd.run(job, argc, argv) != 0 ? 1 : 0;
  // The book is closed whatever the sub-command returned, and a failed close replaces even a
  // success with the value of s.fail.
  if (Adm_PB_Close(s.ctx, book, err) != 0) status = s.fail(err);
  return status;
}
