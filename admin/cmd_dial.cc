// The dial and lcr commands.
#include "admin/cmd_dial.h"

#include <cstdio>
#include <span>
#include <string>

#include "admclient/adm_ops.h"
#include "admin/handlers.h"
#include "admin/subcmd.h"
#include "common/cm_text.h"
#include "object/enum_values.h"
#include "util/kut_optget.h"
#include "util/kut_string.h"

namespace {

// Each option stores its text unchanged, and all four are passed to Adm_Dial_Convert for every
// dial string.
constexpr AdmOpt<DialSettings> kDialRows[] = {
    {0,   false, ADM_LISTED, "options:", nullptr},
    {'a', true,  ADM_LISTED, "  -a areacode   Assumed area code for local numbers", &adm_set_arg<&DialSettings::areacode>},
    {'p', true,  ADM_LISTED, "  -p prefix     User prefix", &adm_set_arg<&DialSettings::prefix>},
    {'s', true,  ADM_LISTED, "  -s suffix     User suffix", &adm_set_arg<&DialSettings::suffix>},
    {'d', true,  ADM_LISTED, "  -d dest       Destination to imitate", &adm_set_arg<&DialSettings::dest>},
};

// The titles of the LCR tables this client knows.
struct LcrTitle {
  int32_t listtype;
  const char* title;
};
// Maps the listtype of an LCR table to the title printed above it; any other type has no title and
// gets null from lcr_list_title.
constexpr LcrTitle kLcrTitles[] = {
    {kLstDevrules, "LCR device rules"},
    {kLstLcrrules, "LCR host rules"},
    {kLstLcrhosts, "LCR host table"},
    {kLstLcrroute, "LCR route name for this server"},
};

// Sub-command options: no help words of their own, and an option error
// without the hint.
template <class S>
AdmOptions<S> sub_options(std::span<const AdmOpt<S>> rows) {
  return {nullptr, rows, {}, false, false};
}

struct LcrSettings {
  bool silent = false;  // -s
};
// check and test share this -s row; list has only -v.
constexpr AdmOpt<LcrSettings> kSilentRows[] = {
    {'s', false, ADM_UNLISTED, nullptr, &adm_set<&LcrSettings::silent, true>},
};
// -v of lcr list is accepted and changes nothing.
int no_effect(LcrSettings&, const char*, std::string&) { return 0; }
constexpr AdmOpt<LcrSettings> kListRows[] = {
    {'v', false, ADM_UNLISTED, nullptr, no_effect},
};

int lcr_check(const AdmSession& s, int argc, char** argv) {
  LcrSettings lcr;
  if (int st = adm_options(s, argc, argv, sub_options<LcrSettings>(kSilentRows), lcr); st >= 0) return st;
  std::string err;
  if (Adm_LCR_Check(s.ctx, err) != 0) return s.fail(err);
  if (!lcr.silent) adm_print("LCR tables consistent\n");
  return 0;
}

int lcr_list(const AdmSession& s, int argc, char** argv) {
  LcrSettings lcr;
  if (int st = adm_options(s, argc, argv, sub_options<LcrSettings>(kListRows), lcr); st >= 0) return st;
  std::string err;
  TqxPtr tables = Adm_LCR_List(s.ctx, err);
  // A failure is recognised by a non-empty message, not by a null answer.
  if (!err.empty()) return s.fail(err);
  for (const TqxObj* table : TqxItems(tables.get())) {
    const TqxObj* tags = Tqx_Get_List(table, "listptr");
    // A table without a tag list is skipped without output.
    if (tags == nullptr) continue;
    const int32_t type = Tqx_Get_Enum(table, "listtype");
    const char* title = lcr_list_title(type);
    // An unknown type is reported after flushing what was already printed, and the remaining
    // tables are still listed.
    if (title == nullptr) {
      std::fflush(stdout);
      s.failf("unknown list type %d", type);
      continue;
    }
    std::string out = std::string(title) + "\n\n";
    for (const TqxObj* tag : TqxItems(tags)) {
      std::string name(CmText(Tqx_Get_Char(tag, "tagname")));
      // Tag names shorter than 16 characters are padded so the values line up; longer names push
      // their value to the right.
      if (name.size() < 16) name.resize(16, ' ');
      out += name + "  " + std::string(CmText(Tqx_Get_Char(tag, "tagvalue"))) + "\n";
    }
    out += "\n";
    adm_print(out);
  }
  return 0;
}

int lcr_test(const AdmSession& s, int argc, char** argv) {
  LcrSettings lcr;
  if (int st = adm_options(s, argc, argv, sub_options<LcrSettings>(kSilentRows), lcr); st >= 0) return st;
  // Only the first operand is tested.
  if (voptind >= argc) return s.fail("no dialstring specified");
  std::string err;
  TqxPtr answer = Adm_LCR_Test(s.ctx, argv[voptind], err);
  if (answer == nullptr) return s.fail(err.empty() ? "no answer from the server" : err);
  const CmText action = Tqx_Get_Char(answer.get(), "tagname");
  const LcrVerdict verdict = lcr_verdict(action, CmText(Tqx_Get_Char(answer.get(), "tagvalue")));
  // The answer's tagname is the action and its tagvalue the target; an action other than nochange,
  // route or queue fails the command.
  if (!verdict.known) return s.fail("unknown action " + std::string(action));
  if (!lcr.silent) adm_print(verdict.line + "\n");
  // The exit status is the verdict's own: 0 for nochange and 1 for route or queue, even when -s
  // hides the line.
  return verdict.status;
}

constexpr AdmSubCmd kLcrRows[] = {
    {"check", lcr_check, 1, "check", "check LCR tables", adm_opts_doc_of<kSilentRows>},
    {"list", lcr_list, 1, "list", "list LCR tables", adm_opts_doc_of<kListRows>},
    {"test", lcr_test, 1, "test     [number]", "test a number for LCR", adm_opts_doc_of<kSilentRows>},
};
constexpr AdmSubTable kLcrTable = {"<sub-cmd>", 16, false, kLcrRows};

}  // namespace

const AdmSubTable lcr_subcmds = kLcrTable;

const AdmOptions<DialSettings> dia_options = {"[options] dialstring", kDialRows,
                                              {1, "No dialstring specified", -1, nullptr, false}};

const char* lcr_list_title(int32_t listtype) {
  for (const LcrTitle& row : kLcrTitles) {
    if (row.listtype == listtype) return row.title;
  }
  return nullptr;
}

LcrVerdict lcr_verdict(std::string_view action, std::string_view target) {
  // Actions match ignoring case; the target appears only in the route and queue lines, as in
  // "route to <target>".
  if (Kut_strccmp(action, "nochange") == 0) return {true, "nochange", 0};
  if (Kut_strccmp(action, "route") == 0) return {true, "route to " + std::string(target), 1};
  if (Kut_strccmp(action, "queue") == 0) return {true, "queue to " + std::string(target), 1};
  return {};
}

// Every dial string is converted in turn; one that fails is reported and the
// others still go, and any failure fails the command.
int do_dia_cmd(const AdmSession& s, int argc, char** argv) {
  DialSettings dia;
  if (int st = adm_options(s, argc, argv, dia_options, dia); st >= 0) return st;
  int status = 0;
  for (int i = voptind; i < argc; ++i) {
    std::string err;
    TqxPtr converted = Adm_Dial_Convert(s.ctx, argv[i], dia.areacode, dia.prefix, dia.suffix, dia.dest, err);
    if (converted == nullptr) {
      // stdout is flushed so the converted lines already printed come before the message.
      std::fflush(stdout);
      status = s.fail(err.empty() ? "no answer from the server" : err);
      continue;
    }
    // Only the tagvalue of the answer is printed, one line per dial string.
    adm_print(std::string(CmText(Tqx_Get_Char(converted.get(), "tagvalue"))) + "\n");
  }
  return status;
}

int do_lcr_cmd(const AdmSession& s, int argc, char** argv) { return adm_run_subcmd(s, argc, argv, kLcrTable); }
