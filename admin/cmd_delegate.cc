// The delegate command: add, update, delete and list delegations.
#include "admin/cmd_delegate.h"

#include <cstdio>
#include <string>

#include "admclient/adm_ops.h"
#include "admin/handlers.h"
#include "common/cm_codes.h"
#include "common/cm_text.h"
#include "util/kut_optget.h"

namespace {

using Row = AdmOpt<DlgSettings>;

// -a, -u and -x name the grantee of their action.
template <char L>
int grant(DlgSettings& dlg, const char* arg, std::string&) {
  // Each of -a, -u and -x overwrites both the action and the grantee, so when several are given,
  // the last one decides what is done and for whom.
  dlg.action = L;
  dlg.grantee = arg;
  return 0;
}

// The -t text fills both masks at once, allow and deny; any text that cm_authmask_str_to_int
// rejects fails the option, as "login:admin" does in the tests.
int permissions(DlgSettings& dlg, const char* arg, std::string& err) {
  if (cm_authmask_str_to_int(arg, dlg.allow, dlg.deny) != 0) {
    err = std::string("invalid type ") + arg;
    return -1;
  }
  return 0;
}

// The -t line and one line per permission, keyword and description.
std::string permissions_usage() {
  // This is the usage function of the -t row, whose fixed text is null, so the help lists whatever
  // entries cm_authmask_tbl holds.
  std::string out = "  -t type     type of entry:";
  for (const CmAuthBit& bit : cm_authmask_tbl) {
    char line[128];
    std::snprintf(line, sizeof line, "\n                %-8s  %s", bit.keyword, bit.desc);
    out += line;
  }
  return out;
}

constexpr Row kRows[] = {
    {0,   false, ADM_LISTED, "options:", nullptr},
    {'a', true,  ADM_LISTED, "  -a grantee  add    entry for <grantee>", grant<'a'>},
    {'u', true,  ADM_LISTED, "  -u grantee  update entry for <grantee>", grant<'u'>},
    {'x', true,  ADM_LISTED, "  -x grantee  delete entry for <grantee>", grant<'x'>},
    {'l', false, ADM_LISTED, "  -l          list all entries for <grantor>", &adm_set<&DlgSettings::action, 'l'>},
    {'L', false, ADM_LISTED, "  -L          list all entries for grantee = <grantor>",
     &adm_set<&DlgSettings::action, 'L'>},
    {'t', true,  ADM_LISTED, nullptr, permissions, permissions_usage},
    {0,   false, ADM_LISTED, "grantor       user ID of grantor\n              (If not specified, <clientid> is assumed)",
     nullptr},
};

// Sets a text field; false with "<field> too long" when it does not fit.
bool set_text(TqxObj* obj, const char* field, const char* value, std::string& err) {
  if (Tqx_Set_Char(obj, field, value) == 0) return true;
  err = std::string(field) + " too long";
  return false;
}

// The built object is handed over as the selection; a null answer counts as a failure only when it
// comes with a message.
int list(const AdmSession& s, TqxPtr selection) {
  std::string err;
  TqxPtr entries = Adm_Delegate_List(s.ctx, std::move(selection), err);
  if (entries == nullptr && !err.empty()) return s.fail(err);
  std::string out;
  for (const TqxObj* e : TqxItems(entries.get())) {
    // The heading goes in just before the first entry, so an answer with no entries prints an
    // empty string.
    if (out.empty()) {
      out = "grantor           grantee           privileges\n"
            "----------------  ----------------  ----------------\n";
    }
    char line[160];
    std::snprintf(line, sizeof line, "%-16s  %-16s  ", std::string(CmText{Tqx_Get_Char(e, "uname")}).c_str(),
                  std::string(CmText{Tqx_Get_Char(e, "aname")}).c_str());
    out += line + cm_authmask_int_to_str(Tqx_Get_Word(e, "authmask")) + "\n";
  }
  adm_print(out);
  return 0;
}

}  // namespace

const AdmOptions<DlgSettings> dlg_options = {"[options] [grantor]", kRows};

TqxPtr dlg_build(const DlgSettings& dlg, const char* grantor, std::string& err) {
  TqxPtr obj(Tqx_Build_Obj("obj-usralt"));
  if (obj == nullptr) {
    err = "cannot create object";
    return nullptr;
  }
  // Both list actions send the -t mask as authmask and leave one name unset, so the operand names
  // only one side of the delegation: uname for l, aname for L.
  const bool listing = dlg.action == 'l' || dlg.action == 'L';
  const char* uname = dlg.action == 'L' ? nullptr : grantor;
  const char* aname = dlg.action == 'L' ? grantor : listing ? nullptr : dlg.grantee;
  // A null value leaves the field unset, and the tests read it back as absent. uname is checked
  // first, so an overlong grantor is reported before the grantee.
  if (!set_text(obj.get(), "uname", uname, err) || !set_text(obj.get(), "aname", aname, err)) return nullptr;
  if (dlg.action == 'a' || listing) Tqx_Set_Word(obj.get(), "authmask", dlg.allow);
  // An update sends the -t grants as addmask and the withdrawals as delmask; for "fax:!pb" the
  // tests expect 2 and 8. A delete sends no mask.
  if (dlg.action == 'u') {
    Tqx_Set_Word(obj.get(), "addmask", dlg.allow);
    Tqx_Set_Word(obj.get(), "delmask", dlg.deny);
  }
  return obj;
}

int do_dlg_cmd(const AdmSession& s, int argc, char** argv) {
  DlgSettings dlg;
  if (int st = adm_options(s, argc, argv, dlg_options, dlg); st >= 0) return st;
  if (dlg.action == 0) return s.fail("no cmd specified");
  // Only the first operand is used as the grantor.
  const char* grantor = voptind < argc ? argv[voptind] : nullptr;
  // A list without an operand keeps a null grantor, so its selection carries no uname; every other
  // action falls back to the session's clientid.
  if (grantor == nullptr && dlg.action != 'l' && dlg.action != 'L') grantor = Tqx_Get_Char(s.ctx, "clientid");

  std::string err;
  TqxPtr obj = dlg_build(dlg, grantor, err);
  if (obj == nullptr) return s.fail(err);
  int rc = 0;
  switch (dlg.action) {
    case 'a': rc = Adm_Delegate_Add(s.ctx, obj.get(), err); break;
    case 'u': rc = Adm_Delegate_Update(s.ctx, obj.get(), err); break;
    case 'x': rc = Adm_Delegate_Delete(s.ctx, obj.get(), err); break;
    // l and L reach the default case and hand the object on as the listing's selection.
    default: return list(s, std::move(obj));
  }
  return rc == 0 ? 0 : s.fail(err);
}
