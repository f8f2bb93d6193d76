// Company operations: the server's list of company names, each company with
// its directory tree (sim/companies.h).

#include "object/adm_codes.h"
#include "sim/companies.h"
#include "sim/handlers.h"
#include "util/kut_string.h"

namespace {

// The company part of a user id "user/company", or "".
std::string_view company_of(std::string_view clientid) {
  const std::size_t slash = clientid.find('/');
  return slash == std::string_view::npos ? std::string_view() : clientid.substr(slash + 1);
}

bool has_wildcard(std::string_view text) { return text.find_first_of("*?[") != std::string_view::npos; }

// The list's name matching: a name with wild cards is a pattern of
// Kut_strwcmp ("?" one character, "[abc]" one of a set, "*" the rest), any
// other name a prefix; both ignore case.
bool matches(std::string_view pattern, std::string_view name) {
  return has_wildcard(pattern) ? Kut_strwcmp(pattern, name) == 0 : Kut_strccmpn(pattern, name) == 0;
}

void cpy_add(SimState& st, const TqxObj* args, SimReply& reply) {
  const std::string name = sim_text(args, "argchr1");
  if (name.empty()) return sim_fail(reply, "No company specified");
  if (!sim_company_name_ok(name)) return sim_fail(reply, "Invalid company name " + name);
  if (sim_find(st, &SimState::companies, name) != nullptr) {
    return sim_fail(reply, "Company " + name + " already exists");
  }
  TqxPtr company(Tqx_Build_Obj("obj-company"));
  Tqx_Set_Char(company.get(), "compname", name.c_str());
  st.companies.push_back(std::move(company));
}

void cpy_delete(SimState& st, const TqxObj* args, SimReply& reply) {
  TqxObj* company = sim_arg_need(st, args, &SimState::companies, "company", reply);
  if (company == nullptr) return;
  const std::string name = sim_text(company, "compname");
  for (const TqxPtr& user : st.users) {
    if (Kut_strccmp(company_of(sim_text(user.get(), "clientid")), name) == 0) {
      return sim_fail(reply, "Company " + name + " still has users");
    }
  }
  if (sim_company_in_use(st.home, name)) return sim_fail(reply, "Company " + name + " still holds files");
  sim_remove(st.companies, company);
}

// Every company when argbool is set (or no name is given); with argword 1,
// the companies whose names match argchr1.
void cpy_list(SimState& st, const TqxObj* args, SimReply& reply) {
  const std::string name = sim_text(args, "argchr1");
  const bool all = Tqx_Get_Bool(args, "argbool") == 1 || Tqx_Get_Word(args, "argword") != 1 || name.empty();
  TqxBagTail bag;
  for (const TqxPtr& c : st.companies) {
    if (all || matches(name, sim_text(c.get(), "compname"))) bag.append(Tqx_Bnew(Tqx_Copy_Obj(c.get())));
  }
  reply.obj.reset(bag.take());
}

constexpr SimOp kOps[] = {
    {ADM_CPYADD, cpy_add, SimEffect::changes},
    {ADM_CPYDEL, cpy_delete, SimEffect::changes},
    {ADM_CPYLST, cpy_list, SimEffect::reads},
};

}  // namespace

std::span<const SimOp> sim_ops_company() { return kOps; }
