// The multi-operand destination state commands, row by row.
#include <iterator>

#include "admclient/adm_ops.h"
#include "admin/cmd_state.h"
#include "admin/tqxadmin.h"

namespace {

int enable(const char* dest, const DestStateArgs& a, std::string& err) {
  return Adm_Device_Enable(contxt, dest, a.force, err);
}
int disable(const char* dest, const DestStateArgs& a, std::string& err) {
  return Adm_Device_Disable(contxt, dest, a.reason, a.force, a.grace, err);
}
int accept(const char* dest, const DestStateArgs&, std::string& err) {
  return Adm_Queue_Accept(contxt, dest, err);
}
int reject(const char* dest, const DestStateArgs& a, std::string& err) {
  return Adm_Queue_Reject(contxt, dest, a.reason, err);
}
int recv(const char* dest, const DestStateArgs&, std::string& err) {
  return Adm_Device_Recv(contxt, dest, err);
}
int norecv(const char* dest, const DestStateArgs& a, std::string& err) {
  return Adm_Device_Norecv(contxt, dest, a.reason, err);
}
int send(const char* dest, const DestStateArgs&, std::string& err) {
  return Adm_Device_Send(contxt, dest, err);
}
int nosend(const char* dest, const DestStateArgs& a, std::string& err) {
  return Adm_Device_Nosend(contxt, dest, a.reason, err);
}

constexpr const char* kNoLines[] = {nullptr};
constexpr const char* kDisableLines[] = {
    "options:",
    "  -r reason  Reason for disabling",
    "  -f         force disable",
    "  -g grace   disable within \"grace\" secs",
    "             (0 == when idle)",
    nullptr,
};
constexpr const char* kRejectLines[] = {"options:", "  -r reason  Reason for not accepting", nullptr};
constexpr const char* kNorecvLines[] = {"options:", "  -r reason  Reason for not receiving", nullptr};
constexpr const char* kNosendLines[] = {"options:", "  -r reason  Reason for not sending", nullptr};

// enable takes -f without listing it.
constexpr DestStateCmd kRows[] = {
    // name     options   usage                                    lines          missing operand           op       confirmation
    {"enable",  "f",      "usage: %s %s device ...",               kNoLines,      "No devices specified",     enable,  "Device %s enabled"},
    {"disable", "fg:r:",  "usage: %s %s [options] device ...",     kDisableLines, "No devices specified",     disable, nullptr},
    {"accept",  "",       "usage: %s %s dest ...",                 kNoLines,      "No destination specified", accept,  "Destination %s now accepting"},
    {"reject",  "r:",     "usage: %s %s [options] dest ...",       kRejectLines,  "No destination specified", reject,  "Destination %s now rejecting"},
    {"recv",    "",       "usage: %s %s device ...",               kNoLines,      "No devices specified",     recv,    "Device %s now receiving"},
    {"norecv",  "r:",     "usage: %s %s [options] device ...",     kNorecvLines,  "No devices specified",     norecv,  "Device %s now not receiving"},
    {"send",    "",       "usage: %s %s dest ...",                 kNoLines,      "No destination specified", send,    "Dest %s now sending"},
    {"nosend",  "r:",     "usage: %s %s [options] dest ...",       kNosendLines,  "No destination specified", nosend,  "Dest %s now not sending"},
};

}  // namespace

const std::span<const DestStateCmd> dest_state_cmds(kRows, std::size(kRows));
