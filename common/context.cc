#include "common/context.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "common/cm_path.h"
#include "common/context_settings.h"
#include "config/cfg_list.h"
#include "util/kut_env.h"
#include "util/kut_optget.h"
#include "util/kut_string.h"

namespace {

// The leading decimal digits of text as a number, 0 when there are none; too
// many digits stop at the largest word.
int32_t leading_number(const std::string& text) {
  int64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
    if (n > INT32_MAX) return INT32_MAX;
  }
  return static_cast<int32_t>(n);
}

void set_text(TqxObj* context, const char* field, const std::string& value) {
  Tqx_Set_Char(context, field, value.c_str());
}

// Opens path as a test, then reopens stream on it with the same mode. Files
// that cannot be opened leave the stream as it was, without a message.
void reopen_stream(const char* value, const char* mode, std::FILE* stream) {
  if (value == nullptr || value[0] == '\0' || std::strcmp(value, "-") == 0) return;
  std::FILE* test = std::fopen(value, mode);
  if (test == nullptr) return;
  std::fclose(test);
  if (std::freopen(value, mode, stream) == nullptr) return;
}

// The memory report of a context whose dbgmem level is 1 or more: the heap's
// statistics. TODO: add the count and list of outstanding allocations (list
// detailed at level 2) when the utility library keeps a memory accountant.
void memory_report(std::FILE* out, int level) {
  (void)level;
  struct mallinfo2 mi = mallinfo2();
  std::fprintf(out, "Memory: %zu bytes in use, %zu bytes free, %zu bytes mapped\n", mi.uordblks, mi.fordblks,
               mi.hblkhd);
}

// Defaults from the installation lookups and the process.
void set_defaults(TqxObj* context, int argc, char* const* argv, int category) {
  if (argv != nullptr && argc >= 1 && argv[0] != nullptr) {
    char progname[128];
    Kut_get_progname(progname, sizeof progname, argv[0]);
    Tqx_Set_Char(context, "progname", progname);
  }
  Tqx_Set_Word(context, "category", category);
  set_text(context, "logname", Kut_get_logname());
  set_text(context, "clientid", Kut_get_usrname());
  Tqx_Set_Bool(context, "tmpid", 0);
  const char* telqdir = Kut_get_telqdir(0);
  set_text(context, "telqdir", telqdir != nullptr ? telqdir : "");
  set_text(context, "homedir", Kut_get_homedir());
  set_text(context, "workdir", Kut_get_workdir());
  Tqx_Set_Word(context, "reference", 0);
  Tqx_Set_Long(context, "sessionid", static_cast<int32_t>(getpid()));
  std::string host = Kut_get_hostname();
  set_text(context, "servhost", host);
  set_text(context, "clnthost", host);
  for (const char* level : {"dbgmem", "dbgreads", "dbgsends", "savecmds"}) {
    Tqx_Set_Bool(context, level, 0);
  }
}

// The "LOGIN" entries of the system's, then the caller's telqor.ini.
void apply_ini_files(TqxObj* context) {
  CfgList config;
  if (const char* telqdir = Tqx_Get_Char(context, "telqdir"); telqdir != nullptr) {
    cfg_load(config, cm_path_usrini_file(telqdir), "LOGIN", "");
  }
  if (const char* homedir = Tqx_Get_Char(context, "homedir"); homedir != nullptr) {
    cfg_load(config, cm_path_uini_file(homedir), "LOGIN", "");
  }
  for (const CmSetting* row = cm_context_settings; row->optkey != nullptr; ++row) {
    if (row->inikey[0] == '\0') continue;
    if (const std::string* value = cfg_fetch_attr(config, row->inikey); value != nullptr) {
      cm_apply_setting(context, *row, CM_SRC_INI, value->c_str());
    }
  }
}

void apply_environment(TqxObj* context) {
  for (const CmSetting* row = cm_context_settings; row->optkey != nullptr; ++row) {
    if (row->envvar == nullptr) continue;
    if (const char* value = std::getenv(row->envvar); value != nullptr) {
      cm_apply_setting(context, *row, CM_SRC_ENV, value);
    }
  }
}

// -H, -U and -Z anywhere on the command line, the command's own arguments
// included, up to an argument "-" or one beginning with "--".
void apply_command_line(TqxObj* context, int argc, char* const* argv) {
  if (argv == nullptr) return;
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
    const char* arg = argv[i];
    if (arg[0] != '-') continue;
    if (arg[1] == '\0' || arg[1] == '-') break;
    CmSetter setter = nullptr;
    switch (arg[1]) {
      case 'H':
        setter = cm_set_host;
        break;
      case 'U':
        setter = cm_set_userid;
        break;
      case 'Z':
        setter = cm_set_options;
        break;
      default:
        continue;
    }
    const char* value = nullptr;
    if (arg[2] != '\0') {
      value = arg + 2;
    } else if (i + 1 < argc && argv[i + 1] != nullptr) {
      value = argv[++i];
    } else {
      continue;
    }
    setter(context, CM_SRC_CMDLINE, value);
  }
}

}  // namespace

void cm_apply_setting(TqxObj* context, const CmSetting& row, int source, const char* value) {
  if (row.field != nullptr) Tqx_Set(context, row.field, value);
  if (row.setter != nullptr) row.setter(context, source, value);
}

const CmSetting* cm_find_setting(const char* key) {
  for (const CmSetting* row = cm_context_settings; row->optkey != nullptr; ++row) {
    if (Kut_strccmpc(row->optkey, key) == 0) return row;
  }
  return nullptr;
}

void cm_set_userid(TqxObj* context, int source, const char* value) {
  if (value == nullptr || value[0] == '\0') return;
  // A name too long for the field is refused and does not count as given.
  if (Tqx_Set_Char(context, "clientid", value) != 0) return;
  if (source == CM_SRC_ENV || source == CM_SRC_CMDLINE) Tqx_Set_Bool(context, "tmpid", 1);
}

void cm_set_language(TqxObj* context, int, const char* value) {
  if (value == nullptr || value[0] == '\0') return;
  Tqx_Set_Char(context, "language", value);
}

void cm_set_host(TqxObj* context, int, const char* value) {
  if (value == nullptr || value[0] == '\0') return;
  if (std::optional<std::string> host = Kut_awk(value, 0, ':'); host && !host->empty()) {
    set_text(context, "servhost", *host);
  }
  if (std::optional<std::string> port = Kut_awk(value, 1, ':'); port && !port->empty()) {
    int32_t n = leading_number(*port);
    for (const char* field : {"loginport", "adminport", "xmlport"}) Tqx_Set_Word(context, field, n);
  }
}

void cm_set_options(TqxObj* context, int source, const char* value) {
  if (value == nullptr || value[0] == '\0') return;
  for (int i = 0;; ++i) {
    std::optional<std::string> item = Kut_awk(value, i, ';');
    if (!item) break;
    std::optional<std::string> key = Kut_awk(*item, 0, '=');
    std::optional<std::string> val = Kut_awk(*item, 1, '=');
    if (!key || key->empty() || !val || val->empty()) continue;
    if (const CmSetting* row = cm_find_setting(key->c_str()); row != nullptr) {
      cm_apply_setting(context, *row, source, val->c_str());
    }
  }
}

void cm_set_stdin(TqxObj*, int, const char* value) { reopen_stream(value, "r", stdin); }
void cm_set_stdout(TqxObj*, int, const char* value) { reopen_stream(value, "w", stdout); }
void cm_set_stderr(TqxObj*, int, const char* value) { reopen_stream(value, "w", stderr); }

TqxObj* cm_context(int argc, char* const* argv, int category) {
  TqxObj* context = Tqx_Build_Obj("obj-contxt");
  if (context == nullptr) return nullptr;
  if (category < 1 || category > 8) category = 0;
  set_defaults(context, argc, argv, category);
  apply_ini_files(context);
  apply_environment(context);
  apply_command_line(context, argc, argv);
  const char* servhost = Tqx_Get_Char(context, "servhost");
  int local = Kut_host_is_local(servhost != nullptr ? servhost : "");
  Tqx_Set_Bool(context, "lclhost", local);
  if (local && Kut_zem_is_admin(1)) set_text(context, "logname", Kut_zem_adm_name());
  return context;
}

void cm_free_context(TqxObj* context) {
  if (context == nullptr) return;
  int level = Tqx_Get_Bool(context, "dbgmem");
  Tqx_Free_Obj(context);
  if (level >= 1) memory_report(stderr, level);
}

std::string cm_who_str(const TqxObj* context) {
  if (context == nullptr) return {};
  auto text = [context](const char* field) {
    const char* s = Tqx_Get_Char(context, field);
    return std::string(s != nullptr ? s : "");
  };
  std::string host = text("servhost");
  if (int32_t port = Tqx_Get_Word(context, "loginport"); port >= 1) {
    host += ':';
    host += std::to_string(port);
  }
  std::string logname = text("logname");
  std::string clientid = text("clientid");
  if (Kut_strccmp(logname, clientid) != 0) return "[" + logname + "] " + clientid + "@" + host;
  return clientid + "@" + host;
}
