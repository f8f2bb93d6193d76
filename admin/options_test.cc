/*
 * Tests the shared plumbing of the admin commands: how help words are classified, single-slot text
 * filling, session error messages, the table-driven option parser adm_options, the soundness of
 * every command's option table, and the sub-command runner. Each parser and runner case builds an
 * argv of program name, command word and then the case's arguments. It resets the scanner with
 * Kut_opt_reset and sets voptind to 2, so scanning starts after the command word. It then captures
 * standard output and standard error around the call and compares the exact text and the returned
 * status.
 */
#include "admin/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "admin/cmd_archive.h"
#include "admin/cmd_class.h"
#include "admin/cmd_company.h"
#include "admin/cmd_config.h"
#include "admin/cmd_cover.h"
#include "admin/cmd_cron.h"
#include "admin/cmd_delegate.h"
#include "admin/cmd_device.h"
#include "admin/cmd_dial.h"
#include "admin/cmd_dir.h"
#include "admin/cmd_pb.h"
#include "admin/cmd_state.h"
#include "admin/cmd_user.h"
#include "admin/subcmd.h"

namespace {

// Only exact spellings count. "-h", "help", upper case and a triple dash all give 0, as do the
// empty string and null. A failing case streams its argument, with null shown as "(null)".
TEST(Session, HelpWords) {
  const struct {
    const char* arg;
    int level;
  } cases[] = {
      {"-?", 1},        {"-help", 1},    {"--help", 1},    {"-??", 2}, {"-helpall", 2},
      {"--helpall", 2}, {"-version", 3}, {"--version", 3}, {"-h", 0},  {"help", 0},
      {"-HELP", 0},     {"-V", 0},       {"---help", 0},   {"", 0},    {nullptr, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.level, adm_help_word(c.arg)) << (c.arg ? c.arg : "(null)");
}

TEST(Session, FillIsNotAFormat) {
  // adm_fill replaces the first "%s" as plain text, so a value holding printf directives such as
  // "%d %n" is copied as it stands. Text without a slot comes back unchanged, and the value is
  // dropped.
  EXPECT_EQ("Device tty1 enabled", adm_fill("Device %s enabled", "tty1"));
  EXPECT_EQ("Device %d %n", adm_fill("Device %s", "%d %n"));
  EXPECT_EQ("no slot", adm_fill("no slot", "x"));
}

TEST(Session, MessagesAndHint) {
  const AdmSession s{"tqxadmin", "Dis-able"};
  testing::internal::CaptureStderr();
  // fail and failf both return status 1. usage_error adds the hint, built from prog and cmd, so
  // the capture holds three prefixed lines and then one hint line.
  EXPECT_EQ(1, s.fail("server said no"));
  EXPECT_EQ(1, s.failf("device %s not found", "tty9"));
  EXPECT_EQ(1, s.usage_error("No devices specified"));
  EXPECT_EQ(
      "tqxadmin: server said no\n"
      "tqxadmin: device tty9 not found\n"
      "tqxadmin: No devices specified\n"
      "Type \"tqxadmin Dis-able -help\" for help\n",
      testing::internal::GetCapturedStderr());
}

// A small command: two options, a section title, a hidden option, one line
// computed when printed, and one operand.
struct Demo {
  // Set by -f through adm_set.
  bool force = false;
  // Set by -r through refuse_empty; it points at the argv string itself.
  const char* reason = nullptr;
  // -z stores 1 here and -q stores 7.
  int hidden = 0;
};

// Shows the handler contract: return -1 with err filled to reject the argument, which the parser
// turns into a usage error ("-r" with "" prints "tqxadmin: Empty reason" and the hint). Return 0
// after storing.
int refuse_empty(Demo& d, const char* arg, std::string& err) {
  if (*arg == '\0') {
    err = "Empty reason";
    return -1;
  }
  d.reason = arg;
  return 0;
}

std::string computed() { return "  -z         computed"; }

// Rows cover each kind: a letter-0 title with no apply, a plain flag, an option taking an argument
// whose usage spans two lines, a full-help-only row with computed text, and an unlisted row that
// is accepted but never printed.
constexpr AdmOpt<Demo> kDemoRows[] = {
    {0,   false, ADM_LISTED,   "options:", nullptr},
    {'f', false, ADM_LISTED,   "  -f         force", &adm_set<&Demo::force, true>},
    {'r', true,  ADM_LISTED,   "  -r reason  why\n             (twice)", refuse_empty},
    {'z', false, ADM_FULL,     nullptr, &adm_set<&Demo::hidden, 1>, computed},
    {'q', false, ADM_UNLISTED, nullptr, &adm_set<&Demo::hidden, 7>},
};
// The cases below show that exactly one operand is demanded: none gives "No dest specified", and
// an option written after the operand counts as a second operand and gives "Too many".
constexpr AdmOptions<Demo> kDemo = {"[options] dest", kDemoRows, {1, "No dest specified", 1, "Too many", true}};

// A status of -1 means parsing succeeded and the handler carries on from voptind. For
// {"-f","-r","busy","tty1"}, argv[2..4] are consumed and the operand sits at index 5. For
// {"-q","--","-x"}, "--" ends the options, so next is 4 and "-x" is an operand.
struct RunCase {
  std::vector<std::string> args;  // after the command word
  int status;
  std::string out;
  std::string err;
  int next = 0;  // voptind afterwards, when status is -1
};

const std::string kHint = "Type \"tqxadmin demo -help\" for help\n";
const std::string kUsage1 = "usage: tqxadmin demo [options] dest\noptions:\n  -f         force\n"
                            "  -r reason  why\n             (twice)\n";

TEST(Options, CommonStartOfAHandler) {
  // A help word acts only as the first argument: "-help -x" prints usage and returns 0, but "-f
  // -help" parses -help as letters and fails on 'h'. The version text is printed without a
  // newline.
  const RunCase cases[] = {
      {{"-f", "-r", "busy", "tty1"}, -1, "", "", 5},
      {{"-q", "--", "-x"}, -1, "", "", 4},
      {{"tty1", "-f"}, 1, "", "tqxadmin: Too many\n" + kHint},
      {{"-f"}, 1, "", "tqxadmin: No dest specified\n" + kHint},
      {{"-x", "tty1"}, 1, "", "tqxadmin: invalid option -- x\n" + kHint},
      {{"-r"}, 1, "", "tqxadmin: option requires an argument -- r\n" + kHint},
      {{"-r", "", "tty1"}, 1, "", "tqxadmin: Empty reason\n" + kHint},
      {{"-help", "-x"}, 0, kUsage1, ""},
      {{"-??"}, 0, kUsage1 + "  -z         computed\n", ""},
      {{"--version"}, 0, "tqxadmin: version 6.1.0 build 447", ""},
      {{"-f", "-help"}, 1, "", "tqxadmin: invalid option -- h\n" + kHint},
  };
  const AdmSession s{"tqxadmin", "demo"};
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "" : c.args[0]);
    std::vector<std::string> args = {"tqxadmin", "demo"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    // argv points into the strings in args, which must outlive the call; the trailing null mirrors
    // the argv of main.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The scanner keeps its position in globals, so each case must reset it and set the start
    // index. Otherwise the previous case's position would carry over.
    Kut_opt_reset();
    voptind = 2;
    Demo d;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int st = adm_options(s, static_cast<int>(args.size()), argv.data(), kDemo, d);
    EXPECT_EQ(c.err, testing::internal::GetCapturedStderr());
    EXPECT_EQ(c.out, testing::internal::GetCapturedStdout());
    EXPECT_EQ(c.status, st);
    // voptind is compared only when parsing hands control back to the handler.
    if (st == -1) {
      EXPECT_EQ(c.next, voptind);
    }
  }
}

// Every command's rows: letters unique, each listed letter with its usage
// text, usage text only where a level lists it.
template <class S>
void expect_sound(const AdmOptions<S>& t, const char* name) {
  SCOPED_TRACE(name);
  std::string seen;
  for (const AdmOpt<S>& row : t.rows) {
    // A row carries text, whether fixed usage or a generator, exactly when its level lists it. An
    // ADM_UNLISTED row must have neither.
    const bool has_text = row.usage != nullptr || row.text != nullptr;
    EXPECT_EQ(row.level != ADM_UNLISTED, has_text) << row.letter;
    // A letter-0 row is a section title and must have no apply function.
    if (row.letter == 0) {
      EXPECT_EQ(nullptr, row.apply);
      continue;
    }
    // seen collects the letters so far, so a second row with the same letter is reported.
    EXPECT_EQ(std::string::npos, seen.find(row.letter)) << row.letter;
    seen += row.letter;
    EXPECT_NE(nullptr, row.apply) << row.letter;
  }
}

TEST(Options, EveryTableIsSound) {
  expect_sound(kDemo, "demo");
  expect_sound(dev_options, "device");
  expect_sound(cls_options, "class");
  expect_sound(dir_options, "directory");
  expect_sound(dlg_options, "delegate");
  expect_sound(cpy_options, "company");
  expect_sound(cvr_options, "cover");
  expect_sound(usr_options, "user");
  expect_sound(ini_options, "config");
  expect_sound(pb_options, "pb");
  expect_sound(pb_cmd_options, "pb sub-commands");
  expect_sound(dia_options, "dial");
  expect_sound(crn_options, "cron");
  expect_sound(arc_options, "archive");
  expect_sound(ftp_options, "ftp");
  // Each destination-state command carries its own table and name.
  for (const DestStateCmd& row : dest_state_cmds) expect_sound(row.options, row.name);
}

// Stub handlers. The -1 of sub_fails reaches the caller as status 1 with no message, as the
// "try-it" case shows.
int sub_ok(const AdmSession&, int, char**) { return 0; }
int sub_fails(const AdmSession&, int, char**) { return -1; }

// Rows of level 1 are listed by -help; the level-2 row appears only under -helpall.
constexpr AdmSubCmd kSubRows[] = {
    {"cancel", sub_ok, 1, "cancel    reqid", "cancel a job"},
    {"try-it", sub_fails, 1, "try-it    reqid", "try a job"},
    {"secret", sub_ok, 2, "secret", "not listed by -help"},
};

struct SubCase {
  std::vector<std::string> args;
  bool loose;
  int status;
  std::string out;
  std::string err;
};

TEST(SubCommands, Runner) {
  const std::string hint = "Type \"tqxadmin job -help\" for help\n";
  const std::string listing = "usage: tqxadmin job <sub-cmd> [options]\nsub-cmds:\n"
                              "  cancel    reqid      cancel a job\n  try-it    reqid      try a job\n";
  // Names match regardless of case. In strict mode "try_it" is refused, while with the loose flag
  // "Try It" still reaches try-it. An option before the sub-command is rejected. In the listing,
  // the usage column is padded to the table width of 20 plus one space: "cancel    reqid" is 15
  // characters and is followed by 6 spaces.
  const SubCase cases[] = {
      {{"CANCEL", "12"}, false, 0, "", ""},
      {{"try-it"}, false, 1, "", ""},
      {{"try_it"}, false, 1, "", "tqxadmin: Invalid sub-cmd try_it\n" + hint},
      {{"Try It"}, true, 1, "", ""},
      {{}, false, 1, "", "tqxadmin: No sub-cmd supplied\n" + hint},
      {{"-x", "cancel"}, false, 1, "", "tqxadmin: invalid option -- x\n" + hint},
      {{"-help"}, false, 0, listing, ""},
      {{"-helpall"}, false, 0, listing + "  secret               not listed by -help\n", ""},
  };
  const AdmSession s{"tqxadmin", "job"};
  for (const SubCase& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
    // The table is built per case because the loose flag varies.
    const AdmSubTable t = {"<sub-cmd> [options]", 20, c.loose, kSubRows};
    std::vector<std::string> args = {"tqxadmin", "job"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    Kut_opt_reset();
    voptind = 2;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.status, adm_run_subcmd(s, static_cast<int>(args.size()), argv.data(), t));
    EXPECT_EQ(c.err, testing::internal::GetCapturedStderr());
    EXPECT_EQ(c.out, testing::internal::GetCapturedStdout());
  }
}

}  // namespace
