// The simulated server's companies and their directory trees.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "object/adm_codes.h"
#include "sim/companies.h"
#include "sim/handlers.h"
#include "sim/init.h"
#include "sim/sim_test_home.h"

namespace fs = std::filesystem;

namespace {

// Fields left at -1 count as not set. In cpy_list, any argword other than 1 lists every company.
TqxPtr request(const char* name, int32_t flag = -1, int32_t number = -1) {
  TqxPtr req(Tqx_Build_Obj("obj-reqadm"));
  Tqx_Set_Char(req.get(), "argchr1", name);
  Tqx_Set_Bool(req.get(), "argbool", flag);
  Tqx_Set_Word(req.get(), "argword", number);
  return req;
}

class SimCompanyTest : public SimHomeTest {
 protected:
  // Joins the names of the listed companies, each followed by ";", in the order the reply holds
  // them.
  std::string list(const char* name, int32_t flag, int32_t number) {
    const SimReply r = run(ADM_CPYLST, request(name, flag, number));
    std::string out;
    for (const TqxObj* c : TqxItems(r.obj.get())) {
      out += sim_text(c, "compname") + ";";
    }
    return out;
  }
  // A company counts as having its tree when its directory holds a faxq subdirectory.
  bool has_tree(const char* name) { return fs::is_directory(fs::path(sim_company_dir(home_, name)) / "faxq"); }
};

TEST_F(SimCompanyTest, ListMatchesNames) {
  // The expected names assume the fixture's home starts with Acme Corporation, Acme Trading and
  // Globex. argbool 1 lists all of them whatever the name.
  EXPECT_EQ("Acme Corporation;Acme Trading;Globex;", list(nullptr, 1, 0));
  // Without wild cards the name is a case-insensitive prefix, so "acme" matches both Acme
  // companies.
  EXPECT_EQ("Acme Corporation;Acme Trading;", list("acme", 0, 1));
  EXPECT_EQ("Globex;", list("g*", 0, 1));
  // "?" stands for exactly one character, here the "T" of Trading.
  EXPECT_EQ("Acme Trading;", list("acme ?rading", 0, 1));
  EXPECT_EQ("", list("Initech", 0, 1));
  // Without the number the name selects nothing.
  EXPECT_EQ("Acme Corporation;Acme Trading;Globex;", list("Globex", 0, 0));
}

TEST_F(SimCompanyTest, AddAndDeleteKeepTheirTrees) {
  EXPECT_TRUE(has_tree("Globex"));
  ASSERT_EQ(SIM_OK, run(ADM_CPYADD, request("Initech")).result);
  EXPECT_TRUE(has_tree("Initech"));
  // Names are compared regardless of case, and the message repeats the name as the request gave
  // it.
  EXPECT_EQ("Company initech already exists", run(ADM_CPYADD, request("initech")).errmsg);
  for (const char* bad : {"..", "a/b", "a\\b", "tab\there"}) {
    EXPECT_EQ(std::string("Invalid company name ") + bad, run(ADM_CPYADD, request(bad)).errmsg);
  }
  EXPECT_EQ("No company specified", run(ADM_CPYADD, request(nullptr)).errmsg);

  // Deleting by "INITECH" finds the company added as "Initech", and the test expects its tree to
  // be gone too.
  ASSERT_EQ(SIM_OK, run(ADM_CPYDEL, request("INITECH")).result);
  EXPECT_FALSE(fs::exists(sim_company_dir(home_, "Initech")));
  EXPECT_EQ("Company Initech does not exist", run(ADM_CPYDEL, request("Initech")).errmsg);

  // A company whose tree holds anything is kept, tree and all.
  std::ofstream(fs::path(sim_company_dir(home_, "Globex")) / "faxq" / "note") << "kept\n";
  // cpy_delete refuses a company whose tree holds a file before removing anything.
  EXPECT_EQ("Company Globex still holds files", run(ADM_CPYDEL, request("Globex")).errmsg);
  EXPECT_TRUE(has_tree("Globex"));
  TqxPtr user(Tqx_Build_Obj("obj-user"));
  Tqx_Set_Char(user.get(), "clientid", "dave/acme trading");
  st_.users.push_back(std::move(user));
  // The company part after "/" in the user's clientid is compared regardless of case, so a user of
  // "acme trading" keeps "Acme Trading" from being deleted.
  EXPECT_EQ("Company Acme Trading still has users", run(ADM_CPYDEL, request("Acme Trading")).errmsg);
}

}  // namespace
