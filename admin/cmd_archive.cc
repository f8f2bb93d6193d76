// The archive and ftp commands. A file the server hands back arrives
// embedded in its response; only such a file is moved into place, under a
// name the user gave, so that nothing the server says can place or take a
// file elsewhere (recv_file.h).
#include "admin/cmd_archive.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "admclient/adm_ops.h"
#include "admin/handlers.h"
#include "admin/recv_file.h"
#include "common/cm_text.h"
#include "object/enum_values.h"
#include "util/kut_optget.h"
#include "util/kut_path.h"

namespace {

// The two archive names. -r and -s store these pointers, and arc_build_reqid compares by content
// through string_view.
constexpr char kRcvd[] = "rcvd";
constexpr char kSent[] = "sent";

// The row with letter 0 is a heading. Each option overwrites its field, so the last of -l/-d/-g
// and of -r/-s wins.
constexpr AdmOpt<ArchiveSettings> kArcRows[] = {
    {0,   false, ADM_LISTED, "options:", nullptr},
    {'l', false, ADM_LISTED, "  -l    list   entries", &adm_set<&ArchiveSettings::action, 'l'>},
    {'d', false, ADM_LISTED, "  -d    delete entries", &adm_set<&ArchiveSettings::action, 'd'>},
    {'g', false, ADM_LISTED, "  -g    get    entries", &adm_set<&ArchiveSettings::action, 'g'>},
    {'r', false, ADM_LISTED, "  -r    process recv entries", &adm_set<&ArchiveSettings::archive, kRcvd>},
    {'s', false, ADM_LISTED, "  -s    process sent entries", &adm_set<&ArchiveSettings::archive, kSent>},
};

// Only -a takes an argument; adm_set_arg keeps the pointer to it.
constexpr AdmOpt<FtpSettings> kFtpRows[] = {
    {0,   false, ADM_FULL, "options:", nullptr},
    {'g', false, ADM_FULL, "  -g    get a file", &adm_set<&FtpSettings::action, 'g'>},
    {'p', false, ADM_FULL, "  -p    put a file", &adm_set<&FtpSettings::action, 'p'>},
    {'a', true,  ADM_FULL, "  -a    as \"name\"", &adm_set_arg<&FtpSettings::as>},
};

// A decimal number as typed, read as far as it goes (0 for none).
int32_t decimal(std::string_view text) {
  // The copy supplies the NUL that strtol needs. Base 10 makes "015" read as 15. Reading stops at
  // the first non-digit, so "12abc" gives 12 and "x" gives 0.
  return static_cast<int32_t>(std::strtol(std::string(text).c_str(), nullptr, 10));
}

// The request id of an argument; null after "No memory" on standard error,
// which ends the command.
TqxPtr reqid_of(const ArchiveSettings& arc, const char* arg) {
  TqxPtr id = arc_build_reqid(arc.archive, arg);
  // The message is printed here because callers only turn the null into a status.
  if (id == nullptr) std::fputs("No memory\n", stderr);
  return id;
}

int list_archive(const AdmSession& s, const ArchiveSettings& arc) {
  std::string err;
  TqxPtr entries = Adm_Archive_List(s.ctx, arc.archive, err);
  // Failure is judged by err, not by a null list.
  if (!err.empty()) return s.fail(err);
  std::string out;
  // Entries whose reqtype is neither regular, received nor group are skipped without output.
  for (const TqxObj* id : TqxItems(entries.get())) {
    const int32_t type = Tqx_Get_Enum(id, "reqtype");
    if (type == kReqRegular || type == kReqRecv) {
      out += std::to_string(Tqx_Get_Long(id, "seqno")) + "\n";
    } else if (type == kReqGroup) {
      // Group entries print as "g-N", the form arc_build_reqid reads back.
      out += "g-" + std::to_string(Tqx_Get_Long(id, "gseqno")) + "\n";
    }
  }
  adm_print(out);
  return 0;
}

int delete_entries(const AdmSession& s, const ArchiveSettings& arc, int argc, char** argv) {
  int status = 0;
  // Operands start at voptind, after the options adm_options consumed.
  for (int i = voptind; i < argc; ++i) {
    TqxPtr id = reqid_of(arc, argv[i]);
    // Only a failed id build stops the loop. A failed delete is reported and the remaining ids are
    // still tried, with status taking s.fail's value.
    if (id == nullptr) return 1;
    std::string err;
    if (Adm_Archive_Delete(s.ctx, arc.archive, std::move(id), err) != 0) status = s.fail(err);
  }
  return status;
}

// Fetches one entry as <arg>.tif in the current directory. 0, or 1 after
// reporting; -1 when the request id cannot be made.
int get_entry(const AdmSession& s, const ArchiveSettings& arc, const char* arg) {
  const std::string target = std::string(arg) + ".tif";
  // The target is used only when adm_local_name leaves it unchanged; any other name is reported
  // through adm_unsafe_name.
  if (adm_local_name(target) != target) return adm_unsafe_name(s, target);
  TqxPtr id = reqid_of(arc, arg);
  if (id == nullptr) return -1;
  std::string err;
  TqxPtr entry = Adm_Archive_Retrieve(s.ctx, arc.archive, std::move(id), err);
  // A null entry with no message from the server still gets one.
  if (entry == nullptr) return s.fail(err.empty() ? "no file received from the server" : err);
  const std::string from = adm_received_path(s, entry.get());
  // An empty path ends this entry with status 1.
  if (from.empty()) return 1;
  if (adm_move_file(from, target, err) != 0) {
    return s.fail("error copying file " + from + " to " + target + ": " + err);
  }
  return 0;
}

int get_entries(const AdmSession& s, const ArchiveSettings& arc, int argc, char** argv) {
  int status = 0;
  for (int i = voptind; i < argc; ++i) {
    const int rc = get_entry(s, arc, argv[i]);
    // -1 (no memory) ends all fetching. Other failures mark status 1, and the remaining ids are
    // still fetched.
    if (rc < 0) return 1;
    if (rc != 0) status = 1;
  }
  return status;
}

int ftp_get(const AdmSession& s, const FtpSettings& ftp, const char* path) {
  // A name given with -a is used as typed. Otherwise the server path's basename goes through
  // adm_local_name, and an empty result is refused.
  const std::string local = ftp.as != nullptr ? std::string(ftp.as) : adm_local_name(Kut_basename(path));
  if (local.empty()) return adm_unsafe_name(s, path);
  std::string err;
  TqxPtr file = Adm_FTP_Get(s.ctx, path, err);
  if (file == nullptr) return s.fail(err.empty() ? "no file received from the server" : err);
  const std::string from = adm_received_path(s, file.get());
  if (from.empty()) return 1;
  if (adm_move_file(from, local, err) != 0) {
    return s.fail("error copying file " + from + " to " + local + ": " + err);
  }
  return 0;
}

int ftp_put(const AdmSession& s, const char* path) {
  TqxPtr file(Tqx_Build_Obj("obj-file"));
  // A failed build and a failed pathname set give the same message.
  if (file == nullptr || Tqx_Set_Char(file.get(), "pathname", path) != 0) return s.fail("cannot create file object");
  std::string err;
  if (Adm_FTP_Put(s.ctx, path, file.get(), err) != 0) return s.fail(err);
  return 0;
}

}  // namespace

const AdmOptions<ArchiveSettings> arc_options = {"[options] [reqid ...]", kArcRows};
const AdmOptions<FtpSettings> ftp_options = {"path", kFtpRows, {1, "no file specified", -1, nullptr, false}};

TqxPtr arc_build_reqid(std::string_view archive, std::string_view arg) {
  TqxPtr id(Tqx_Build_Obj("obj-reqid"));
  if (id == nullptr) return nullptr;
  // In "rcvd" every argument is a plain sequence number, so "g-7" gives seqno 0.
  if (archive == kRcvd) {
    Tqx_Set_Enum(id.get(), "reqtype", kReqRecv);
    Tqx_Set_Long(id.get(), "seqno", decimal(arg));
  } else if (!arg.empty() && arg[0] == 'g') {
    Tqx_Set_Enum(id.get(), "reqtype", kReqGroup);
    // The first two characters are skipped: "g-7" gives 7 and "g12" gives 2. For "g" the bound
    // keeps substr from throwing, and the empty rest gives 0.
    Tqx_Set_Long(id.get(), "gseqno", decimal(arg.substr(arg.size() < 2 ? arg.size() : 2)));
  } else {
    Tqx_Set_Enum(id.get(), "reqtype", kReqRegular);
    Tqx_Set_Long(id.get(), "seqno", decimal(arg));
  }
  return id;
}

int do_arc_cmd(const AdmSession& s, int argc, char** argv) {
  ArchiveSettings arc;
  // A status of 0 or more from adm_options ends the command with that status; only a negative one
  // continues.
  if (int st = adm_options(s, argc, argv, arc_options, arc); st >= 0) return st;
  if (arc.action == 0) return s.usage_error("No cmd specified");
  if (arc.archive == nullptr) return s.usage_error("No archive type specified");
  switch (arc.action) {
    case 'l': return list_archive(s, arc);
    case 'd': return delete_entries(s, arc, argc, argv);
    // Only 'g' reaches the default, since action is 0, 'l', 'd' or 'g' and 0 returned above.
    default: return get_entries(s, arc, argc, argv);
  }
}

int do_ftp_cmd(const AdmSession& s, int argc, char** argv) {
  FtpSettings ftp;
  if (int st = adm_options(s, argc, argv, ftp_options, ftp); st >= 0) return st;
  if (ftp.action == 0) return s.fail("no cmd given");
  // The path is the first operand after the options.
  const char* path = argv[voptind];
  // Any action but 'g' can only be 'p', which stores the file.
  return ftp.action == 'g' ? ftp_get(s, ftp, path) : ftp_put(s, path);
}
