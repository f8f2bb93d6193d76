// The multi-operand destination state commands, row by row.
#include <iterator>

#include "admclient/adm_ops.h"
#include "admin/cmd_state.h"

namespace {

using Row = AdmOpt<DestStateArgs>;

// Each operation adapts one admin call to the DestStateOp signature and passes only the
// DestStateArgs fields that call takes.
int enable(TqxObj* ctx, const char* dest, const DestStateArgs& a, std::string& err) {
  return Adm_Device_Enable(ctx, dest, a.force, err);
}
// Disable is the only operation that uses all three fields. With no -g, grace keeps its default of
// -1, which means at once.
int disable(TqxObj* ctx, const char* dest, const DestStateArgs& a, std::string& err) {
  return Adm_Device_Disable(ctx, dest, a.reason, a.force, a.grace, err);
}
// accept, recv and send take no options, so they ignore the arguments.
int accept(TqxObj* ctx, const char* dest, const DestStateArgs&, std::string& err) {
  return Adm_Queue_Accept(ctx, dest, err);
}
int reject(TqxObj* ctx, const char* dest, const DestStateArgs& a, std::string& err) {
  return Adm_Queue_Reject(ctx, dest, a.reason, err);
}
int recv(TqxObj* ctx, const char* dest, const DestStateArgs&, std::string& err) {
  return Adm_Device_Recv(ctx, dest, err);
}
int norecv(TqxObj* ctx, const char* dest, const DestStateArgs& a, std::string& err) {
  return Adm_Device_Norecv(ctx, dest, a.reason, err);
}
int send(TqxObj* ctx, const char* dest, const DestStateArgs&, std::string& err) {
  return Adm_Device_Send(ctx, dest, err);
}
int nosend(TqxObj* ctx, const char* dest, const DestStateArgs& a, std::string& err) {
  return Adm_Device_Nosend(ctx, dest, a.reason, err);
}

// kForce sets force to 1, and kReason stores the option argument as the reason.
constexpr auto kForce = &adm_set<&DestStateArgs::force, 1>;
constexpr auto kReason = &adm_set_arg<&DestStateArgs::reason>;
// dest_decimal cannot fail, so a non-numeric argument such as "abc" gives 0 (when idle) instead of
// an error.
int grace(DestStateArgs& a, const char* arg, std::string&) {
  a.grace = dest_decimal(arg);
  return 0;
}

// enable takes -f without listing it.
constexpr Row kEnableRows[] = {
    {'f', false, ADM_UNLISTED, nullptr, kForce},
};
// Rows with letter 0 and no handler only carry usage text, such as the "options:" heading. The
// second line of the -g text is indented to line up under its description.
constexpr Row kDisableRows[] = {
    {0,   false, ADM_LISTED, "options:", nullptr},
    {'r', true,  ADM_LISTED, "  -r reason  Reason for disabling", kReason},
    {'f', false, ADM_LISTED, "  -f         force disable", kForce},
    {'g', true,  ADM_LISTED, "  -g grace   disable within \"grace\" secs\n"
                             "             (0 == when idle)", grace},
};
constexpr Row kRejectRows[] = {
    {0,   false, ADM_LISTED, "options:", nullptr},
    {'r', true,  ADM_LISTED, "  -r reason  Reason for not accepting", kReason},
};
constexpr Row kNorecvRows[] = {
    {0,   false, ADM_LISTED, "options:", nullptr},
    {'r', true,  ADM_LISTED, "  -r reason  Reason for not receiving", kReason},
};
constexpr Row kNosendRows[] = {
    {0,   false, ADM_LISTED, "options:", nullptr},
    {'r', true,  ADM_LISTED, "  -r reason  Reason for not sending", kReason},
};

// Each command needs at least one operand; with none, the row's message is the error.
constexpr AdmOperands kDevices = {1, "No devices specified"};
constexpr AdmOperands kDests = {1, "No destination specified"};

// Rows with empty options ({}) accept no options, so dest_misplaced_option flags nothing for them.
// "[options]" appears in a synopsis exactly when the row lists options. The confirmation is null
// only for disable, which then uses dest_disable_text. The last column names the operands in the
// misplaced-option message.
const DestStateCmd kRows[] = {
    // name     synopsis               options       operands   op       confirmation                    operands name
    {"enable",  {"device ...",           kEnableRows,  kDevices}, enable,  "Device %s enabled",            "device"},
    {"disable", {"[options] device ...", kDisableRows, kDevices}, disable, nullptr,                        "device"},
    {"accept",  {"dest ...",             {},           kDests},   accept,  "Destination %s now accepting", "destination"},
    {"reject",  {"[options] dest ...",   kRejectRows,  kDests},   reject,  "Destination %s now rejecting", "destination"},
    {"recv",    {"device ...",           {},           kDevices}, recv,    "Device %s now receiving",      "device"},
    {"norecv",  {"[options] device ...", kNorecvRows,  kDevices}, norecv,  "Device %s now not receiving",  "device"},
    {"send",    {"dest ...",             {},           kDests},   send,    "Dest %s now sending",          "destination"},
    {"nosend",  {"[options] dest ...",   kNosendRows,  kDests},   nosend,  "Dest %s now not sending",      "destination"},
};

}  // namespace

// The span takes its length from std::size, so adding a row to kRows is enough.
const std::span<const DestStateCmd> dest_state_cmds(kRows, std::size(kRows));
