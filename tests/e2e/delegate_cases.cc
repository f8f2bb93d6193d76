// The delegate command against the simulated server, whose sample
// installation has the delegations alice to bob (fax:pb), sales to alice
// (login:fax) and sales to carol (everything).
#include <string>

#include "e2e_case.h"

namespace {

// Checks the delegate command's list, add, update and delete actions, and the request each action
// sends. Cases use designated fields, with request giving the command type and golden document to
// match on the wire. Lists print under kHeader, and an empty result prints nothing at all, not
// even the header. kHint follows only the invalid type and unknown option errors. "no cmd
// specified", unknown users, duplicate delegations and missing delegations carry none.
const std::string kHint = "Type \"tqxadmin delegate -help\" for help\n";
// Three columns 16 wide with two spaces between them, so each row pads grantor and grantee to 18
// characters: "alice" takes 13 spaces of padding and "bob" takes 15. The privilege column is not
// cut, as the sales to carol row runs to 25 characters.
const std::string kHeader =
    "grantor           grantee           privileges\n"
    "----------------  ----------------  ----------------\n";

// A -U placed before the sub-cmd sets the caller, who is the grantor when no grantor operand
// follows. An update merges with the privileges already held: fax:covers updated by
// login:pb:!covers lists as login:fax:pb, with login and pb added, covers dropped and fax kept. A
// -t with -l or -L keeps only the rows holding that privilege, so pb leaves alice to bob and sales
// to carol. Steps run in order, so each later list in AddUpdateDelete sees the earlier changes.
const E2eCase kCases[] = {
    {.name = "Usage", .steps = {{{"delegate", "-help"}, "@usage.txt"}}},
    {.name = "UsageAll", .steps = {{{"delegate", "-??"}, "@usage.txt"}}},
    {.name = "NoAction", .steps = {{{"delegate", "alice"}, "", "tqxadmin: no cmd specified\n", 1}}},
    {.name = "InvalidType",
     .steps = {{{"delegate", "-t", "fax:admin", "-a", "bob"}, "", "tqxadmin: invalid type fax:admin\n" + kHint, 1}},
     .server = false},
    {.name = "UnknownOption", .steps = {{{"delegate", "-z"}, "", "tqxadmin: invalid option -- z\n" + kHint, 1}}},

    // Both lists: granted by the grantor, and granted to it; all without one.
    {.name = "ListAll",
     .steps = {{{"delegate", "-l"},
                kHeader + "alice             bob               fax:pb\n"
                          "sales             alice             login:fax\n"
                          "sales             carol             login:fax:pb:files:covers\n"}}},
    {.name = "ListGrantedBy",
     .steps = {{{"delegate", "-l", "sales"},
                kHeader + "sales             alice             login:fax\n"
                          "sales             carol             login:fax:pb:files:covers\n"}}},
    {.name = "ListGrantedTo",
     .steps = {{{"delegate", "-L", "alice"}, kHeader + "sales             alice             login:fax\n"}}},
    {.name = "ListByPermission",
     .steps = {{{"delegate", "-t", "pb", "-l"},
                kHeader + "alice             bob               fax:pb\n"
                          "sales             carol             login:fax:pb:files:covers\n"}}},
    {.name = "ListEmpty", .steps = {{{"delegate", "-t", "files", "-L", "bob"}, ""}}},
    {.name = "ListUnknownUser",
     .steps = {{{"delegate", "-l", "nosuch"}, "", "tqxadmin: User nosuch does not exist\n", 1}}},

    // Add, update and delete, seen by the lists; the grantor defaults to
    // the caller.
    {.name = "AddUpdateDelete",
     .steps = {{{"-U", "bob", "delegate", "-a", "carol", "-t", "fax:covers"}, ""},
               {{"delegate", "-t", "login:pb:!covers", "-u", "carol", "bob"}, ""},
               {{"delegate", "-L", "carol"},
                kHeader + "sales             carol             login:fax:pb:files:covers\n"
                          "bob               carol             login:fax:pb\n"},
               {{"delegate", "-a", "carol", "bob"}, "", "tqxadmin: Delegation from bob to carol already exists\n", 1},
               {{"-U", "bob", "delegate", "-x", "carol"}, ""},
               {{"delegate", "-x", "carol", "bob"}, "", "tqxadmin: No delegation from bob to carol\n", 1},
               {{"delegate", "-l", "bob"}, ""}}},

    // Each action on the wire.
    {.name = "WireAdd",
     .steps = {{{"delegate", "-t", "fax:files", "-a", "carol", "bob"}, ""}},
     .request = {"adm-dlgadd", "@wire-add.xml"}},
    {.name = "WireUpdate",
     .steps = {{{"delegate", "-t", "fax:!pb", "-u", "bob", "alice"}, ""}},
     .request = {"adm-dlgupd", "@wire-update.xml"}},
    {.name = "WireDeleteForTheCaller",
     .steps = {{{"-U", "alice", "delegate", "-x", "bob"}, ""}},
     .request = {"adm-dlgdel", "@wire-delete.xml"}},
    {.name = "WireListWithoutGrantor",
     .steps = {{{"delegate", "-l"}, "@list-all.txt"}},
     .request = {"adm-dlglst", "@wire-list.xml"}},
    {.name = "WireListGrantedTo",
     .steps = {{{"delegate", "-t", "login", "-L", "carol"},
                kHeader + "sales             carol             login:fax:pb:files:covers\n"}},
     .request = {"adm-dlglst", "@wire-list-granted-to.xml"}},
};

// Registers each element of kCases as a delegate-prefixed instance of E2e; the names that
// e2e_case_name returns must stay unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(delegate, E2e, ::testing::ValuesIn(kCases), e2e_case_name);

}  // namespace
