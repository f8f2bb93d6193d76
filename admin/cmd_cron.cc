// The cron command. Its steps run in a fixed order, each only when the ones
// before it succeeded: delete, add, test, list; then, when -T was given
// without -t, the try of that time.
#include "admin/cmd_cron.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "admclient/adm_ops.h"
#include "admin/handlers.h"
#include "common/cm_text.h"
#include "util/kut_optget.h"
#include "util/kut_string.h"
#include "util/kut_time.h"
#include "util/tio.h"

namespace {

using Row = AdmOpt<CronSettings>;

int more_verbose(CronSettings& c, const char*, std::string&) {
  ++c.verbose;
  return 0;
}

int count(CronSettings& c, const char* arg, std::string&) {
  c.count = static_cast<int>(std::strtol(arg, nullptr, 10));
  return 0;
}

constexpr Row kRows[] = {
    {0,   false, ADM_LISTED, "options:", nullptr},
    {'v', false, ADM_LISTED, "  -v       verbose mode", more_verbose},
    {0,   false, ADM_LISTED, "  -vv      very verbose mode", nullptr},
    {'d', false, ADM_LISTED, "  -d       delete all entries", &adm_set<&CronSettings::del, true>},
    {'l', false, ADM_LISTED, "  -l       list all entries", &adm_set<&CronSettings::list, true>},
    {'a', false, ADM_LISTED, "  -a       add entries", &adm_set<&CronSettings::add, true>},
    {'t', false, ADM_LISTED, "  -t       test entries", &adm_set<&CronSettings::test, true>},
    {'n', true,  ADM_LISTED, "  -n num   number of tests to do", count},
    {'T', true,  ADM_LISTED, "  -T time  try for this time [[yy][mmdd]]hhmm[am|pm]", &adm_set_arg<&CronSettings::when>},
};

constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

std::tm local(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

// A new obj-cron for a schedule line, or null after reporting it.
TqxPtr new_entry(const AdmSession& s, const std::string& line) {
  TqxPtr cron(Tqx_Build_Obj("obj-cron"));
  if (cron == nullptr || Tqx_Set_Char(cron.get(), "cronflds", line.c_str()) != 0) {
    s.fail("Cannot create cron object");
    return nullptr;
  }
  return cron;
}

// One run of the command: its settings and the steps.
class CronRun {
 public:
  CronRun(const AdmSession& s, const CronSettings& c) : s_(s), c_(c) {}

  bool del() {
    std::string err;
    if (Adm_Cron_Del(s_.ctx, err) != 0) return failed(err);
    if (c_.verbose > 0) adm_print("cron entries deleted\n");
    return true;
  }

  // Adds the lines of standard input, each tested by the server first and
  // added as the server understood it; stops at the first that fails.
  bool add() {
    CronLines lines(STDIN_FILENO);
    std::string line;
    std::string err;
    for (int rc; (rc = lines.next(line, err)) != 0;) {
      if (rc < 0) return failed(err);
      TqxPtr entry = tested(line);
      if (entry == nullptr || !add_entry(std::move(entry))) return false;
    }
    return true;
  }

  // -d with -a: the table is replaced only when every new line passes the
  // server's test, so a bad line leaves the old table whole.
  bool replace() {
    std::vector<TqxPtr> entries;
    CronLines lines(STDIN_FILENO);
    std::string line;
    std::string err;
    for (int rc; (rc = lines.next(line, err)) != 0;) {
      if (rc < 0) return failed(err);
      TqxPtr entry = tested(line);
      if (entry == nullptr) return false;
      entries.push_back(std::move(entry));
    }
    if (!del()) return false;
    for (TqxPtr& entry : entries) {
      if (!add_entry(std::move(entry))) return false;
    }
    return true;
  }

  // Tests the schedule given on the command line, or every line of standard
  // input; fails when any failed.
  // With -T every test starts from that time, which must be one.
  bool test(const char* schedule) {
    int32_t from = -1;
    if (c_.when != nullptr && (from = Kut_hhmm_2_time(CmText(c_.when))) == -1) return invalid_time();
    if (schedule != nullptr && *schedule != '\0') return test_one(schedule, from);
    CronLines lines(STDIN_FILENO);
    std::string line;
    std::string err;
    bool ok = true;
    for (int rc; (rc = lines.next(line, err)) != 0;) {
      if (rc < 0) return failed(err);
      ok = test_one(line, from) && ok;
    }
    return ok;
  }

  bool list() {
    std::string err;
    TqxPtr entries = Adm_Cron_Get(s_.ctx, err);
    if (!err.empty()) return failed(err);
    std::string out;
    for (const TqxObj* entry : TqxItems(entries.get())) out += crn_entry_text(entry, c_.verbose > 0 ? 2 : 0) + "\n";
    adm_print(out);
    return true;
  }

  bool run_at() {
    const int32_t t = Kut_hhmm_2_time(CmText(c_.when));
    if (t == -1) return invalid_time();
    std::string err;
    if (Adm_Cron_Try(s_.ctx, t, err) != 0) return failed(err);
    if (c_.verbose > 0) adm_print("cron run for time " + crn_time_text(t == 0 ? std::time(nullptr) : t) + "\n");
    return true;
  }

 private:
  // Reports the message; false, the step failed.
  bool failed(std::string_view message) const {
    s_.fail(message);
    return false;
  }
  bool invalid_time() const { return failed("invalid time string \"" + std::string(CmText(c_.when)) + "\""); }

  // The entry of a line as the server understands it, or null after
  // reporting why not.
  TqxPtr tested(const std::string& line) {
    TqxPtr entry = new_entry(s_, line);
    if (entry == nullptr) return nullptr;
    std::string err;
    TqxPtr answer = Adm_Cron_Test(s_.ctx, std::move(entry), err);
    if (answer == nullptr) failed(err.empty() ? "no answer from the server" : err);
    return answer;
  }

  bool add_entry(TqxPtr entry) {
    const std::string text = crn_entry_text(entry.get(), c_.verbose);
    std::string err;
    if (Adm_Cron_Add(s_.ctx, std::move(entry), err) != 0) return failed(err);
    if (c_.verbose > 0 && !c_.list) adm_print(text + "\n");
    return true;
  }

  // Tests one schedule -n times, the first from `from` (-1: none given),
  // each later one from the time the one before found. A failure is printed
  // on standard output.
  bool test_one(const std::string& schedule, int32_t from) {
    TqxPtr entry = new_entry(s_, schedule);
    if (entry == nullptr) return false;
    if (from != -1) Tqx_Set_Time(entry.get(), "crontime", from);
    const int times = c_.count < 1 ? 1 : c_.count;
    for (int i = 0; i < times; ++i) {
      std::string err;
      entry = Adm_Cron_Test(s_.ctx, std::move(entry), err);
      if (entry == nullptr) {
        adm_print((err.empty() ? std::string("no answer from the server") : err) + "\n");
        return false;
      }
      if (c_.verbose > 0) adm_print(crn_entry_text(entry.get(), c_.verbose) + "\n");
    }
    return true;
  }

  const AdmSession& s_;
  const CronSettings& c_;
};

}  // namespace

const AdmOptions<CronSettings> crn_options = {"[options] [test-str]", kRows};

std::string crn_time_text(std::time_t t) {
  const std::tm tm = local(t);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

std::string crn_entry_text(const TqxObj* cron, int level, std::time_t now) {
  const std::string fields = std::string(CmText(Tqx_Get_Char(cron, "cronflds"))) + " " +
                             std::string(CmText(Tqx_Get_Char(cron, "cronwhat")));
  if (level < 2) return fields;
  const int32_t t = Tqx_Get_Time(cron, "crontime");
  const std::tm tm = local(t == 0 ? now : t);
  const std::string when = t == 0 ? "now" : t == -1 ? "-1" : crn_time_text(t);
  return std::string("[") + kWeekdays[tm.tm_wday] + " " + when + "] " + fields;
}

int CronLines::next(std::string& line, std::string& err) {
  for (;;) {
    switch (tio_getline(fd_, line, CRN_LINE_MAX)) {
      case TioRead::end:
        return 0;
      case TioRead::interrupted:
        err = "input interrupted";
        return -1;
      case TioRead::too_long:
        err = "line " + std::to_string(number_ + 1) + " of the input is longer than " +
              std::to_string(CRN_LINE_MAX) + " characters";
        return -1;
      case TioRead::line:
        break;
    }
    ++number_;
    Kut_strip(line);
    if (!line.empty() && line[0] != '#') return 1;
  }
}

int do_crn_cmd(const AdmSession& s, int argc, char** argv) {
  CronSettings c;
  if (int st = adm_options(s, argc, argv, crn_options, c); st >= 0) return st;
  if (c.add && c.test) return s.usage_error("both add & test specified");
  if (!c.del && !c.add && !c.test && !c.list && c.when == nullptr) c.list = true;

  CronRun run(s, c);
  bool ok = true;
  if (c.del && c.add) {
    ok = run.replace();
  } else {
    if (c.del) ok = run.del();
    if (ok && c.add) ok = run.add();
  }
  if (ok && c.test) ok = run.test(voptind < argc ? argv[voptind] : nullptr);
  if (ok && c.list) ok = run.list();
  if (c.when != nullptr && !c.test) ok = run.run_at();
  return ok ? 0 : 1;
}
