// Server control operations.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "admclient/adm_ops.h"
#include "admclient/adm_request.h"
#include "common/cm_jobst.h"
#include "object/adm_codes.h"
#include "common/cm_path.h"

namespace {

// True when the job status file that a state names may be read and removed:
// the server is on this host, and the file is a regular file whose real path
// (every link resolved) lies inside the spool tree of the installation.
// Anything else is a name the client has no business opening or deleting on
// the server's word.
bool job_file_trusted(const TqxObj* context, const std::string& path) {
  namespace fs = std::filesystem;
  if (Tqx_Get_Bool(context, "lclhost") != 1) return false;
  const char* telqdir = Tqx_Get_Char(context, "telqdir");
  if (telqdir == nullptr) return false;
  std::error_code ec;
  const fs::path file = fs::canonical(path, ec);
  if (ec || !fs::is_regular_file(file, ec)) return false;
  const fs::path spool = fs::canonical(cm_path_spool_dir(telqdir), ec);
  if (ec) return false;
  auto [b, f] = std::mismatch(spool.begin(), spool.end(), file.begin(), file.end());
  return b == spool.end() && f != file.end();
}

// Replaces the job status file that the state names by its jobs: the records
// (send times raised to the state's schedtime) become the bag `freqlist`,
// the file is removed and `frqfile` is cleared. A file that is not trusted
// (job_file_trusted) is neither read nor removed; its name is dropped.
void load_state_jobs(const TqxObj* context, TqxObj* state) {
  const char* named = Tqx_Get_Char(state, "frqfile");
  if (named == nullptr) return;
  const std::string path = named;
  Tqx_Set_Char(state, "frqfile", nullptr);
  if (!job_file_trusted(context, path)) return;
  int count = 0;
  std::vector<CmJob> jobs = cm_fil_to_jobs(path, Tqx_Get_Time(state, "schedtime"), count);
  std::remove(path.c_str());
  Tqx_Set_List(state, "freqlist", cm_jobs_to_frq(jobs));
}

}  // namespace

int Adm_Server_Start(TqxObj* context, int32_t flag, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.flag("argbool", flag);
  return adm_status(context, std::move(req), ADM_SRVSTART, errbuf);
}

int Adm_Server_Stop(TqxObj* context, const char* text, int32_t number, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.text("argchr2", text).word("argword", number);
  return adm_status(context, std::move(req), ADM_SRVSTOP, errbuf);
}

int32_t Adm_Server_Check(TqxObj* context, std::string& errbuf) {
  return adm_yesno(context, nullptr, ADM_SRVCHECK, errbuf);
}

TqxPtr Adm_Server_Info(TqxObj* context, std::string& errbuf) {
  return adm_object(context, nullptr, ADM_SRVINFO, errbuf);
}

TqxPtr Adm_Server_List(TqxObj* context, std::string& errbuf) {
  return adm_list(context, nullptr, ADM_SRVLIST, errbuf);
}

TqxPtr Adm_Server_State(TqxObj* context, int32_t number, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.word("argword", number);
  TqxPtr state = adm_object(context, std::move(req), ADM_SRVSTATE, errbuf);
  if (state) load_state_jobs(context, state.get());
  return state;
}

TqxPtr Adm_Server_Dumpshm(TqxObj* context, std::string& errbuf) {
  return adm_list(context, nullptr, ADM_SRVDUMP, errbuf);
}

int Adm_Server_Set_Debug(TqxObj* context, int32_t number, const char* text, int32_t flag,
                         std::string& errbuf) {
  AdmRequest req(errbuf);
  req.word("argword", number).text("argchr1", text).flag("argbool", flag);
  return adm_status(context, std::move(req), ADM_SRVDEBUG, errbuf);
}

TqxPtr Adm_Server_Dir(TqxObj* context, const char* text, int32_t number, int32_t flag,
                      std::string& errbuf) {
  AdmRequest req(errbuf);
  req.text("argchr2", text).word("argword", number).flag("argbool", flag);
  return adm_object(context, std::move(req), ADM_SRVDIR, errbuf);
}

int Adm_Server_Faxinfo(TqxObj* context, std::string& errbuf) {
  return adm_status(context, AdmRequest(errbuf), ADM_SRVFAXINFO, errbuf);
}

int32_t Adm_Server_Get_Debug(TqxObj* context, int32_t number, const char* text,
                             std::string& errbuf) {
  AdmRequest req(errbuf);
  req.word("argword", number).text("argchr1", text);
  return adm_yesno(context, std::move(req), ADM_SRVGDB, errbuf);
}

TqxPtr Adm_Server_Ports(TqxObj* context, std::string& errbuf) {
  return adm_list(context, nullptr, ADM_SRVPRT, errbuf);
}
