/*
 * Keeps one documentation row for each command word, in the order of the command table. Each row
 * names a function that builds the command's option documentation, a sub-command table, or both,
 * as pb has. Commands that share a table, such as the device family, point to one function. The
 * eight state commands each get an instantiation of state_doc, which looks up their own row when
 * called. adm_find_cmd_doc searches the rows in order.
 */
#include "admin/command_docs.h"

#include <iterator>

#include "admin/cmd_archive.h"
#include "admin/cmd_class.h"
#include "admin/cmd_company.h"
#include "admin/cmd_config.h"
#include "admin/cmd_cover.h"
#include "admin/cmd_cron.h"
#include "admin/cmd_dbs.h"
#include "admin/cmd_delegate.h"
#include "admin/cmd_device.h"
#include "admin/cmd_dial.h"
#include "admin/cmd_dir.h"
#include "admin/cmd_file.h"
#include "admin/cmd_image.h"
#include "admin/cmd_job.h"
#include "admin/cmd_pb.h"
#include "admin/cmd_resource.h"
#include "admin/cmd_server.h"
#include "admin/cmd_state.h"
#include "admin/cmd_user.h"

namespace {

// The options of a multi-operand state command, from its row.
template <const char* Name>
AdmOptsDoc state_doc() {
  // The state command's row is looked up by name each time the documentation is built. The
  // documentation therefore comes from the same options that command parses with.
  return adm_opts_doc(dest_state_cmd(Name).options);
}
// A string literal cannot be a template argument, but a named constexpr array with linkage can.
// Each array below gives state_doc its own instantiation.
constexpr char kEnable[] = "enable";
constexpr char kDisable[] = "disable";
constexpr char kAccept[] = "accept";
constexpr char kReject[] = "reject";
constexpr char kRecv[] = "recv";
constexpr char kNorecv[] = "norecv";
constexpr char kSend[] = "send";
constexpr char kNosend[] = "nosend";

// One function serves every form of a command, since add-, upd-, del- and list- forms parse with
// the same option table.
constexpr AdmOptsDocFn kDevice = adm_opts_doc_of<dev_options>;
constexpr AdmOptsDocFn kClass = adm_opts_doc_of<cls_options>;
constexpr AdmOptsDocFn kUser = adm_opts_doc_of<usr_options>;
constexpr AdmOptsDocFn kConfig = adm_opts_doc_of<ini_options>;

// Rows must stay in the order of adm_cmd_table, and a command added there needs a row here too. A
// null options field means the command is documented only through its sub-command table.
const AdmCmdDoc kDocs[] = {
    {"enable",       state_doc<kEnable>,             nullptr},
    {"disable",      state_doc<kDisable>,            nullptr},
    {"accept",       state_doc<kAccept>,             nullptr},
    {"reject",       state_doc<kReject>,             nullptr},
    {"recv",         state_doc<kRecv>,               nullptr},
    {"norecv",       state_doc<kNorecv>,             nullptr},
    {"send",         state_doc<kSend>,               nullptr},
    {"nosend",       state_doc<kNosend>,             nullptr},
    {"default",      dest_default_doc,               nullptr},
    {"device",       kDevice,                        nullptr},
    {"add-device",   kDevice,                        nullptr},
    {"upd-device",   kDevice,                        nullptr},
    {"del-device",   kDevice,                        nullptr},
    {"list-device",  kDevice,                        nullptr},
    {"class",        kClass,                         nullptr},
    {"upd-class",    kClass,                         nullptr},
    {"del-class",    kClass,                         nullptr},
    {"list-class",   kClass,                         nullptr},
    {"user",         kUser,                          nullptr},
    {"list-user",    kUser,                          nullptr},
    {"del-user",     kUser,                          nullptr},
    {"listfims",     listfims_doc,                   nullptr},
    {"list",         list_doc,                       nullptr},
    {"port",         port_doc,                       nullptr},
    {"config",       kConfig,                        nullptr},
    {"add-config",   kConfig,                        nullptr},
    {"check-config", kConfig,                        nullptr},
    {"list-config",  kConfig,                        nullptr},
    {"del-config",   kConfig,                        nullptr},
    {"server",       nullptr,                        &srv_subcmds},
    {"log",          log_doc,                        nullptr},
    {"job",          nullptr,                        &job_subcmds},
    {"dbs",          nullptr,                        &dbs_subcmds},
    {"dial",         adm_opts_doc_of<dia_options>,   nullptr},
    {"lcr",          nullptr,                        &lcr_subcmds},
    {"resource",     adm_opts_doc_of<res_options>,   nullptr},
    {"file",         adm_opts_doc_of<fil_options>,   nullptr},
    {"folder",       adm_opts_doc_of<fld_options>,   nullptr},
    {"image",        adm_opts_doc_of<img_options>,   nullptr},
    {"delegate",     adm_opts_doc_of<dlg_options>,   nullptr},
    {"pb",           adm_opts_doc_of<pb_options>,    &pb_subcmds},
    {"cover",        adm_opts_doc_of<cvr_options>,   nullptr},
    {"directory",    adm_opts_doc_of<dir_options>,   nullptr},
    {"ftp",          adm_opts_doc_of<ftp_options>,   nullptr},
    {"company",      adm_opts_doc_of<cpy_options>,   nullptr},
    {"cron",         adm_opts_doc_of<crn_options>,   nullptr},
    {"archive",      adm_opts_doc_of<arc_options>,   nullptr},
    {"version",      version_doc,                    nullptr},
};

}  // namespace

// The span takes its length from the array itself, so adding a row needs no count kept by hand.
const std::span<const AdmCmdDoc> adm_cmd_docs(kDocs, std::size(kDocs));

// The name must match exactly, case included, unlike adm_find_command's loose comparison.
// "List-Device" finds no row here.
const AdmCmdDoc* adm_find_cmd_doc(std::string_view name) {
  for (const AdmCmdDoc& row : adm_cmd_docs) {
    if (name == row.name) return &row;
  }
  return nullptr;
}
