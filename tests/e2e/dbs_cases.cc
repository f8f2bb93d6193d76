// The dbs command against the simulated server: the inbound log (28 received
// faxes, 5 and 22 marked deleted, 17 holding hostile text) and the outbound
// log (requests 101 to 130 and 138 to 140, 112 marked deleted, 106 and 117
// expired, 128 to 130 and 138 to 140 still queued, 123 holding hostile text;
// groups 131 with members 132 to 134, 135 with 136 and 137, and 141 with 142
// to 144). The caller is the administrator unless a step names another user
// with ZEMUSER. "@name" is golden/dbs/name.
#include <string>

#include "e2e_admin.h"
#include "e2e_case.h"

namespace {

// Runs the dbs command end to end: each E2eCase names a test and lists steps of arguments with the
// expected stdout, stderr and exit status, and may add a faults script, answered one directive per
// request, or a request to match on the wire. The fault cases show the order of requests:
// ilog-count sends one request, ilog-list asks for the fields and then reads pages, and olog-list
// asks for the fields, runs the administrator test, then reads pages. kHint follows dispatch
// errors, ilog-count and olog-del option errors, and olog-del's invalid request id, but never a
// server refusal.
const std::string kHint = "Type \"tqxadmin dbs -help\" for help\n";
// Appended only to option parsing errors inside ilog-list, such as an unknown option. That
// sub-cmd's invalid tag strings, unknown tags, bad formats and missing entries end without a hint,
// so a new case must choose the hint by the kind of error and not only by the sub-cmd.
const std::string kIlogHint = "Type \"tqxadmin dbs ilog-list -help\" for help\n";
// Appended only to option parsing errors inside olog-list: an unknown option or a missing
// argument, as with -u given last. Tag syntax errors are refused before any request is sent.
// Unknown tag names come back from the server as "Cannot get status". Neither kind carries a hint.
const std::string kOlogHint = "Type \"tqxadmin dbs olog-list -help\" for help\n";
const std::string kHelp =
    "usage: tqxadmin dbs <sub-cmd> [options]\nsub-cmds:\n"
    "  ilog-count           count ilog entries\n"
    "  ilog-list [options]  list the ilog\n"
    "  olog-list [options]  list the olog\n"
    "  olog-del  reqid      delete an olog entry\n";
// The ten requests of the user alice as csv with -f seq,cli, newest first, from 139 down to 101.
// It holds the expired 117 and the queued 129 and 139, so a plain listing keeps expired and queued
// entries. Cases reuse it as a before-and-after check: a refused pattern delete must leave all
// ten. After the verbose delete, the plain list keeps only the queued 139 and 129, while -a still
// yields all ten, so a delete marks entries rather than removing them.
const std::string kCsvAlice = "\"139\",\"alice\"\n\"129\",\"alice\"\n\"125\",\"alice\"\n\"119\",\"alice\"\n\"117\",\"alice\"\n"
                              "\"113\",\"alice\"\n\"111\",\"alice\"\n\"107\",\"alice\"\n\"105\",\"alice\"\n"
                              "\"101\",\"alice\"\n";

// Positional steps are {args, out, err, status}, and designated ones add env and restart; a
// positional third case member is the faults script. The counts follow from the logs: 28 received
// minus the deleted 5 and 22 gives 26. Repeated -t filters must all hold, so npg>=6 with res=std
// leaves 19 and 16, and a filter also applies to a single id, so 8 is not found. "tfn=+44*" is
// refused because "=+" is read as the operator, while "tfn = +44*" with spaces matches. In delete
// mode, -v looks up the status before deleting.
const std::vector<E2eCase> kCases = e2e_as_administrator({
    // Dispatch and help.
    {"NoSubcommand", {{{"dbs"}, "", "tqxadmin: No sub-cmd supplied\n" + kHint, 1}}},
    {"Help", {{{"dbs", "-help"}, kHelp, "", 0}}},
    {"Helpall", {{{"dbs", "-??"}, kHelp, "", 0}}},
    {"OptionBeforeSubcommand", {{{"dbs", "-a", "ilog-count"}, "", "tqxadmin: invalid option -- a\n" + kHint, 1}}},
    {"InvalidSubcommand", {{{"dbs", "ilog"}, "", "tqxadmin: Invalid sub-cmd ilog\n" + kHint, 1}}},

    // ilog-count counts the entries not deleted.
    {"IlogCount", {{{"dbs", "ILOG-COUNT"}, "26\n", "", 0}}},
    {"IlogCountTakesNoOption", {{{"dbs", "ilog-count", "-a"}, "", "tqxadmin: invalid option -- a\n" + kHint, 1}}},
    {"IlogCountOfAUser", {{.args = {"dbs", "ilog-count"}, .out = "8\n", .env = {"ZEMUSER=alice"}}}},
    {"IlogCountFails", {{{"dbs", "ilog-count"}, "", "tqxadmin: Empty input stream\n", 1}}, "close\n"},

    // ilog-list: newest first in two reads, -r oldest first, -r -r newest
    // first again; "-help" is -h with the argument "elp".
    {"IlogList", {{{"dbs", "ilog-list"}, "@ilog-list.txt", "", 0}}},
    {"IlogListOldestFirst", {{{"dbs", "ilog-list", "-r"}, "@ilog-list-oldest-first.txt", "", 0}}},
    {"IlogListReverseTwice", {{{"dbs", "ilog-list", "-r", "-r"}, "@ilog-list.txt", "", 0}}},
    {"IlogListDashHelpIsAHeader", {{{"dbs", "ilog-list", "-help"}, "@ilog-list.txt", "", 0}}},
    {"IlogListHelp", {{{"dbs", "ilog-list", "-?"}, "@ilog-list-help.txt", "", 0}}},
    {"IlogListAll", {{{"dbs", "ilog-list", "-a", "-r", "-F", "csv", "-f", "seq,cli,del"}, "@ilog-list-all.txt", "", 0}}},
    {"IlogListFilter",
     {{{"dbs", "ilog-list", "-t", "npg>=6", "-t", "res=std", "-h", "on", "-F", "pipe", "-f", "seq,npg,res"},
       "seq|npg|res\n19|7|std\n16|6|std\n", "", 0}}},
    {"IlogListNoEntries", {{{"dbs", "ilog-list", "-t", "cli=nobody"}, "", "", 0}}},
    {"IlogListOne", {{{"dbs", "ilog-list", "17"}, "@ilog-list-17.txt", "", 0}}},
    {"IlogListOneDeleted", {{{"dbs", "ilog-list", "5"}, "", "tqxadmin: Cannot get ilog for 5: Entry 5 not found\n", 1}}},
    {"IlogListInvalidTag", {{{"dbs", "ilog-list", "-t", "npg"}, "", "tqxadmin: Invalid tag string: npg\n", 1}}},
    {"IlogListUnknownTag",
     {{{"dbs", "ilog-list", "-t", "zzz=1"}, "", "tqxadmin: tag zzz not found in tag list\n", 1}}},
    {"IlogListBadFormat", {{{"dbs", "ilog-list", "-F", "yaml"}, "", "tqxadmin: Invalid format type yaml\n", 1}}},
    {"IlogListUnknownOption", {{{"dbs", "ilog-list", "-x"}, "", "tqxadmin: invalid option -- x\n" + kIlogHint, 1}}},
    // A read that fails after the first page is reported and fails the command.
    {"IlogListFailsOnTheSecondRead",
     {{{"dbs", "ilog-list"}, "@ilog-list-first-page.txt", "tqxadmin: Empty input stream\n", 1}}, "ok x2\nclose\n"},
    {"IlogListFieldsFail", {{{"dbs", "ilog-list"}, "", "tqxadmin: Empty input stream\n", 1}}, "close\n"},
    {"IlogHostileCsv", {{{"dbs", "ilog-list", "-F", "csv", "-f", "seq,tsi,did", "17"}, "@ilog-hostile-csv.txt", "", 0}}},
    {"IlogHostileEval", {{{"dbs", "ilog-list", "-F", "eval", "-f", "seq,tsi,did", "17"}, "@ilog-hostile-eval.txt", "", 0}}},
    {"IlogHostileTag", {{{"dbs", "ilog-list", "-F", "tag", "-f", "seq,tsi,did", "17"}, "@ilog-hostile-tag.txt", "", 0}}},
    {"IlogHostileTcl", {{{"dbs", "ilog-list", "-F", "tcl", "-f", "seq,tsi,did", "17"}, "@ilog-hostile-tcl.txt", "", 0}}},
    {"IlogHostileXml", {{{"dbs", "ilog-list", "-F", "xml", "-f", "seq,tsi,did", "17"}, "@ilog-hostile-xml.txt", "", 0}}},
    {.name = "IlogListOnTheWire",
     .steps = {{{"dbs", "ilog-list", "-t", "npg>=6", "8"}, "", "tqxadmin: Cannot get ilog for 8: Entry 8 not found\n", 1}},
     .request = {"adm-dbsill", "@wire-ilog-one.xml"}},

    // olog-list: requests newest first in two reads, oldest first, members
    // with -d, groups with -g, the members of a group with -G.
    {"OlogList", {{{"dbs", "olog-list"}, "@olog-list.txt", "", 0}}},
    {"OlogListOldestFirst", {{{"dbs", "olog-list", "-r"}, "@olog-list-oldest-first.txt", "", 0}}},
    {"OlogListDetail", {{{"dbs", "olog-list", "-d", "-r", "-F", "csv", "-f", "seq,gse,mem,cli"}, "@olog-list-detail.txt", "", 0}}},
    {"OlogListGroups", {{{"dbs", "olog-list", "-g"}, "@olog-list-groups.txt", "", 0}}},
    {"OlogListHelp", {{{"dbs", "olog-list", "-?"}, "@olog-list-help.txt", "", 0}}},
    {"OlogListGroupMembersReported",
     {{{"dbs", "olog-list", "-G", "g-131", "-F", "csv", "-f", "seq,mem,rep"}, "\"132\",\"1\",\"true\"\n\"134\",\"3\",\"true\"\n", "", 0}}},
    {"OlogListGroupMembersAll",
     {{{"dbs", "olog-list", "-G", "g-131", "-a", "-F", "csv", "-f", "seq,mem,rep"},
       "\"132\",\"1\",\"true\"\n\"133\",\"2\",\"false\"\n\"134\",\"3\",\"true\"\n", "", 0}}},
    {"OlogListGroupMembersUnknown",
     {{{"dbs", "olog-list", "-G", "g-999"}, "", "tqxadmin: Cannot get status: Request g-999 not found\n", 1}}},
    {"OlogListGroupIdInvalid", {{{"dbs", "olog-list", "-G", "g-"}, "", "tqxadmin: Invalid request id g-\n", 1}}},
    {"OlogListOne", {{{"dbs", "olog-list", "123"}, "@olog-list-123.txt", "", 0}}},
    {"OlogListOneMissing",
     {{{"dbs", "olog-list", "999"}, "", "tqxadmin: Cannot get status for request 999: Request 999 not found\n", 1}}},
    {"OlogListOneGroupMissing",
     {{{"dbs", "olog-list", "-g", "g-999"}, "",
       "tqxadmin: Cannot get status for group request g-999: Request g-999 not found\n", 1}}},
    {"OlogListOneInvalid", {{{"dbs", "olog-list", "12x"}, "", "tqxadmin: Invalid request id 12x\n", 1}}},
    {"OlogListUser", {{{"dbs", "olog-list", "-u", "alice", "-F", "csv", "-f", "seq,cli"}, kCsvAlice, "", 0}}},
    {"OlogListExpired",
     {{{"dbs", "olog-list", "-x", "-F", "csv", "-f", "seq,rrs,act"},
       "\"117\",\"EXPIRE\",\"act-expired\"\n\"106\",\"EXPIRE\",\"act-expired\"\n", "", 0}}},
    {"OlogListAllShowsDeleted",
     {{{"dbs", "olog-list", "-a", "-t", "seq<=113", "-t", "seq>=111", "-F", "csv", "-f", "seq"},
       "\"113\"\n\"112\"\n\"111\"\n", "", 0}}},
    {"OlogListFilterPattern",
     {{{"dbs", "olog-list", "-t", "tfn = +44*", "-t", "npg<7", "-F", "csv", "-f", "seq,tfn"},
       "\"127\",\"+44 20 7946 0018\"\n\"121\",\"+44 20 7946 0018\"\n\"109\",\"+44 20 7946 0018\"\n\"103\",\"+44 20 7946 0018\"\n", "", 0}}},
    // Every -t must make exactly one filter, before anything is sent.
    {"OlogListTagWithoutOperator", {{{"dbs", "olog-list", "-t", "cli"}, "", "tqxadmin: Invalid tag cli\n", 1}}},
    {"OlogListTagWithoutName", {{{"dbs", "olog-list", "-t", "=bob"}, "", "tqxadmin: Invalid tag =bob\n", 1}}},
    {"OlogListTagUnknownOperator", {{{"dbs", "olog-list", "-t", "cli=*x"}, "", "tqxadmin: Invalid tag cli=*x\n", 1}}},
    {"OlogListTagOperatorTakesThePlus", {{{"dbs", "olog-list", "-t", "tfn=+44*"}, "", "tqxadmin: Invalid tag tfn=+44*\n", 1}}},
    {"OlogListTagUnknownName",
     {{{"dbs", "olog-list", "-t", "zzz=1"}, "", "tqxadmin: Cannot get status: tag zzz not found in tag list\n", 1}}},
    {"OlogListUnknownOption", {{{"dbs", "olog-list", "-Q"}, "", "tqxadmin: invalid option -- Q\n" + kOlogHint, 1}}},
    {"OlogListMissingArgument",
     {{{"dbs", "olog-list", "-u"}, "", "tqxadmin: option requires an argument -- u\n" + kOlogHint, 1}}},
    {"OlogListFailsOnTheSecondRead",
     {{{"dbs", "olog-list"}, "@olog-list-first-page.txt", "tqxadmin: Cannot get status: Empty input stream\n", 1}},
     "ok x3\nclose\n"},
    {"OlogListFieldsFail",
     {{{"dbs", "olog-list"}, "", "tqxadmin: Cannot get list of olog fields: Empty input stream\n", 1}}, "close\n"},

    // Who is not an administrator sees only their own requests, and so does
    // one whose administrator test fails.
    {"OlogListOfAUser",
     {{.args = {"dbs", "olog-list", "-F", "csv", "-f", "seq,cli"}, .out = kCsvAlice, .env = {"ZEMUSER=alice"}},
      {.args = {"dbs", "olog-list", "-u", "bob"}, .env = {"ZEMUSER=alice"}}}},
    {.name = "OlogListAdminTestFails",
     .steps = {{{"dbs", "olog-list"}, "", "", 0}},
     .faults = "ok\nclose\n",
     .request = {"adm-dbsoll", "@wire-olog-restricted.xml"}},
    {.name = "OlogListOneOnTheWire",
     .steps = {{{"dbs", "olog-list", "-d", "-x", "-u", "bob", "-t", "npg > 2", "123"}, "",
                "tqxadmin: Cannot get status for request 123: Request 123 not found\n", 1}},
     .request = {"adm-dbsoll", "@wire-olog-one.xml"}},

    // Every output mode on hostile text, with the file name and page columns.
    {"OlogHostileCsv",
     {{{"dbs", "olog-list", "-N", "-F", "csv", "-f", "seq,cli,tfn,tnm,sub", "123"}, "@olog-hostile-csv.txt", "", 0}}},
    {"OlogHostilePipe",
     {{{"dbs", "olog-list", "-N", "-F", "pipe", "-f", "seq,cli,tfn,tnm,sub", "123"}, "@olog-hostile-pipe.txt", "", 0}}},
    {"OlogHostileTab",
     {{{"dbs", "olog-list", "-N", "-F", "tab", "-f", "seq,cli,tfn,tnm,sub", "123"}, "@olog-hostile-tab.txt", "", 0}}},
    {"OlogHostileTag",
     {{{"dbs", "olog-list", "-N", "-F", "tag", "-f", "seq,cli,tfn,tnm,sub", "123"}, "@olog-hostile-tag.txt", "", 0}}},
    {"OlogHostileEval",
     {{{"dbs", "olog-list", "-N", "-F", "eval", "-f", "seq,cli,tfn,tnm,sub", "123"}, "@olog-hostile-eval.txt", "", 0}}},
    {"OlogHostileTcl",
     {{{"dbs", "olog-list", "-N", "-F", "tcl", "-f", "seq,cli,tfn,tnm,sub", "123"}, "@olog-hostile-tcl.txt", "", 0}}},
    {"OlogHostileXml",
     {{{"dbs", "olog-list", "-N", "-F", "xml", "-f", "seq,cli,tfn,tnm,sub", "123"}, "@olog-hostile-xml.txt", "", 0}}},
    // The columns are named by the page counts of the files.
    {"OlogFilesAndPages",
     {{{"dbs", "olog-list", "-N", "-r", "-F", "csv", "-f", "seq,npg", "-t", "seq<105"}, "@olog-files-pages-csv.txt", "", 0}}},
    {"OlogFilesOfSamePages",
     {{{"dbs", "olog-list", "-N", "-F", "eval", "-f", "seq", "104"}, "@olog-files-same-pages-eval.txt", "", 0}}},
    {"OlogFilesPipe", {{{"dbs", "olog-list", "-O", "-F", "pipe", "-f", "seq", "-t", "seq<105"}, "@olog-files-pipe.txt", "", 0}}},
    {"OlogFilesNotInFormats", {{{"dbs", "olog-list", "-O", "-t", "seq<105"}, "@olog-files-default.txt", "", 0}}},

    // Delete mode: an id or a filter is needed, and no pattern may reach
    // beyond what it says; each entry listed is marked deleted.
    {"OlogDeleteNeedsIdOrTag",
     {{{"dbs", "olog-list", "-X"}, "", "tqxadmin: no request id or tag range specified for delete\n", 1}}},
    {"OlogDeleteRefusesTextAfterStar",
     {{{"dbs", "olog-list", "-X", "-t", "cli=a*x"}, "",
       "tqxadmin: Pattern a*x of tag cli has text after \"*\": refused for delete\n", 1},
      {{"dbs", "olog-list", "-u", "alice", "-F", "csv", "-f", "seq,cli"}, kCsvAlice, "", 0}}},
    {"OlogDeleteVerbose",
     {{{"dbs", "olog-list", "-X", "-v", "-u", "alice"}, "@olog-delete-alice.txt",
       "tqxadmin: Cannot delete request 139: Request 139 is still queued\n"
       "tqxadmin: Cannot delete request 129: Request 129 is still queued\n", 1},
      {{"dbs", "olog-list", "-u", "alice", "-F", "csv", "-f", "seq"}, "\"139\"\n\"129\"\n", "", 0},
      {{"dbs", "olog-list", "-a", "-u", "alice", "-F", "csv", "-f", "seq,cli"}, kCsvAlice, "", 0}}},
    {"OlogDeleteQuietly",
     {{{"dbs", "olog-list", "-X", "-F", "xml", "-t", "rrs=EXPIRE"}, "", "", 0},
      {{"dbs", "olog-list", "-x"}, "", "", 0},
      {.args = {"dbs", "olog-list", "-X", "-g", "-t", "don=true"}, .restart = true},
      {{"dbs", "olog-list", "-g", "-F", "csv", "-f", "gse"}, "\"141\"\n\"135\"\n", "", 0},
      {{"dbs", "olog-list", "132"}, "", "tqxadmin: Cannot get status for request 132: Request 132 not found\n", 1}}},
    {"OlogDeleteOne",
     {{{"dbs", "olog-list", "-X", "101"}, "", "", 0},
      {{"dbs", "olog-list", "101"}, "", "tqxadmin: Cannot get status for request 101: Request 101 not found\n", 1},
      {{"dbs", "olog-list", "-X", "-v", "101"}, "",
       "tqxadmin: Cannot get status for request 101: Request 101 not found\n", 1},
      {{"dbs", "olog-list", "-X", "101"}, "", "tqxadmin: Cannot delete request 101: Request 101 not found\n", 1}}},

    // olog-del.
    {.name = "OlogDel",
     .steps = {{{"dbs", "olog-del", "r-inv\\-2024"}, "", "", 0}},
     .request = {"adm-dbsodl", "@wire-olog-del.xml"}},
    {"OlogDelTwice",
     {{{"dbs", "olog-del", "114"}, "", "", 0},
      {{"dbs", "olog-del", "r-inv\\-2024"}, "", "tqxadmin: Request r-inv\\-2024 not found\n", 1}}},
    {"OlogDelQueued", {{{"dbs", "olog-del", "g-135"}, "", "tqxadmin: Request g-135 is still queued\n", 1}}},
    {"OlogDelOthers",
     {{.args = {"dbs", "olog-del", "102"}, .err = "tqxadmin: Permission denied\n", .status = 1, .env = {"ZEMUSER=alice"}}}},
    {"OlogDelNoReqid", {{{"dbs", "olog-del"}, "", "tqxadmin: no reqid specified\n", 1}}},
    {"OlogDelInvalidReqid", {{{"dbs", "olog-del", "0"}, "", "tqxadmin: Invalid request id 0\n" + kHint, 1}}},
    {"OlogDelTakesNoOption", {{{"dbs", "olog-del", "-x", "101"}, "", "tqxadmin: invalid option -- x\n" + kHint, 1}}},
});

// Registers one instance of the shared E2e test per element of kCases under the prefix dbs.
// GoogleTest needs every name that e2e_case_name returns to be unique within the suite and made
// only of letters, digits and underscores, so a new case needs a fresh CamelCase name like those
// above.
INSTANTIATE_TEST_SUITE_P(dbs, E2e, ::testing::ValuesIn(kCases), e2e_case_name);

}  // namespace
