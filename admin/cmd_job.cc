// The job command: cancel, try again or modify a queued fax job.
#include "admin/cmd_job.h"

#include <string>

#include "admclient/adm_ops.h"
#include "admin/handlers.h"
#include "admin/options.h"
#include "admin/subcmd.h"
#include "common/cm_reqid.h"
#include "object/enum_values.h"
#include "util/kut_optget.h"
#include "util/kut_time.h"

namespace {

// The request id operand: null after reporting a missing or invalid one.
TqxPtr reqid_operand(const AdmSession& s, int argc, char** argv) {
  // After option parsing, voptind indexes the first operand.
  if (voptind >= argc) {
    s.fail("no reqid specified");
    return nullptr;
  }
  TqxPtr id = cm_str_to_reqid(argv[voptind], kReqRegular);
  // Both failures return null, and callers then return 1.
  if (id == nullptr) s.usage_error(adm_fill("Invalid request id %s", argv[voptind]));
  return id;
}

// Sub-command options: no help words of their own, option errors with the hint.
template <class S>
AdmOptions<S> sub_options(std::span<const AdmOpt<S>> rows) {
  // The null usage words and the flags carry the rules in the comment above.
  return {nullptr, rows, {}, true, false};
}

struct CancelSettings {
  int32_t flag = 0;  // -x: passed to the server
};
// -x sets the flag to 1 and is left out of the listed help.
constexpr AdmOpt<CancelSettings> kCancelRows[] = {
    {'x', false, ADM_UNLISTED, nullptr, &adm_set<&CancelSettings::flag, 1>},
};

int job_cancel(const AdmSession& s, int argc, char** argv) {
  CancelSettings cancel;
  if (int st = adm_options(s, argc, argv, sub_options<CancelSettings>(kCancelRows), cancel); st >= 0) return st;
  TqxPtr id = reqid_operand(s, argc, argv);
  if (id == nullptr) return 1;
  std::string err;
  // A null result from the server call means failure, reported with its text.
  if (Adm_Job_Cancel(s.ctx, id.get(), cancel.flag, err) == nullptr) return s.fail(err);
  return 0;
}

struct NoSettings {};

int job_try(const AdmSession& s, int argc, char** argv) {
  NoSettings none;
  // An empty row span makes any option an error.
  const AdmOptions<NoSettings> options = sub_options(std::span<const AdmOpt<NoSettings>>());
  if (int st = adm_options(s, argc, argv, options, none); st >= 0) return st;
  TqxPtr id = reqid_operand(s, argc, argv);
  if (id == nullptr) return 1;
  std::string err;
  if (Adm_Job_Try(s.ctx, id.get(), err) != 0) return s.fail(err);
  return 0;
}

// Stores the borrowed argument text and marks that a change was given; a repeated option keeps the
// last value.
template <auto M>
int change(JobChange& job, const char* arg, std::string&) {
  job.*M = arg;
  job.any = true;
  return 0;
}

int send_time(JobChange& job, const char* arg, std::string& err) {
  // Kut_hhmm_2_time gives -1 for text it cannot read, which fails the option with the text quoted.
  const int32_t t = Kut_hhmm_2_time(CmText{arg});
  if (t == -1) {
    err = adm_fill("invalid send time %s", CmText{arg});
    return -1;
  }
  char buf[64];
  // The time is turned back into time text and kept in sendtime, so buf need not outlive this
  // call.
  job.sendtime = Tqx_Time_To_Buf(t, buf);
  job.any = true;
  return 0;
}

constexpr AdmOpt<JobChange> kModifyRows[] = {
    {'n', true, ADM_UNLISTED, nullptr, change<&JobChange::tofnum>},
    {'d', true, ADM_UNLISTED, nullptr, change<&JobChange::queue>},
    {'p', true, ADM_UNLISTED, nullptr, change<&JobChange::priority>},
    {'T', true, ADM_UNLISTED, nullptr, send_time},
    {'s', true, ADM_UNLISTED, nullptr, change<&JobChange::subject>},
};

int job_modify(const AdmSession& s, int argc, char** argv) {
  JobChange job;
  if (int st = adm_options(s, argc, argv, sub_options<JobChange>(kModifyRows), job); st >= 0) return st;
  // With no change option, this fails as a usage error before the request id is looked at.
  if (!job.any) return s.usage_error("no change specified");
  TqxPtr id = reqid_operand(s, argc, argv);
  if (id == nullptr) return 1;
  std::string err;
  // The envelope is built only after the request id is valid, and a field that does not fit is
  // reported before anything is sent.
  TqxPtr env = job_build_env(job, err);
  if (env == nullptr) return s.fail(err);
  if (Adm_Job_Modify(s.ctx, id.get(), env.get(), err) != 0) return s.fail(err);
  return 0;
}

// Each row gives the name, its handler, the usage words, the description and, for cancel and
// modify, the options' help.
constexpr AdmSubCmd kJobRows[] = {
    {"cancel", job_cancel, 1, "cancel    reqid", "cancel a job", adm_opts_doc_of<kCancelRows>},
    {"try", job_try, 1, "try       reqid", "try a job"},
    {"modify", job_modify, 1, "modify    reqid", "modify a job", adm_opts_doc_of<kModifyRows>},
};
constexpr AdmSubTable kJobTable = {"<sub-cmd> [options]", 20, false, kJobRows};

}  // namespace

const AdmSubTable job_subcmds = kJobTable;

TqxPtr job_build_env(const JobChange& job, std::string& err) {
  TqxPtr env(Tqx_Build_Obj("obj-env"));
  if (env == nullptr) {
    err = "cannot create envelope object";
    return nullptr;
  }
  // An empty sendtime becomes null so that it stays unset like the other values not given.
  const std::pair<const char*, const char*> values[] = {
      {"tofnum", job.tofnum},   {"queue", job.queue}, {"priority", job.priority},
      {"subject", job.subject}, {"sendtime", job.sendtime.empty() ? nullptr : job.sendtime.c_str()},
  };
  for (const auto& [field, value] : values) {
    // Each value is set from its text by the generic setter; the first one that does not fit stops
    // the build, with its field named.
    if (value != nullptr && Tqx_Set(env.get(), field, value) != 0) {
      err = std::string(field) + " too long";
      return nullptr;
    }
  }
  return env;
}

int do_job_cmd(const AdmSession& s, int argc, char** argv) { return adm_run_subcmd(s, argc, argv, kJobTable); }
