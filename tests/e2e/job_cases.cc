// The job command against the simulated server, whose queue (the queued
// requests of the outbound log) holds requests 128 (queued, carol's), 129 (to
// be retried, alice's), 130 (being sent), 138 to 140, the members 136 and 137
// of group 135 and 143 and 144 of group 141. Each change shows in the
// outbound log and the server state afterwards. "@name" is golden/job/name.
#include <string>

#include "e2e_admin.h"
#include "e2e_case.h"

namespace {

const std::string kHint = "Type \"tqxadmin job -help\" for help\n";
const std::string kHelp =
    "usage: tqxadmin job <sub-cmd> [options]\nsub-cmds:\n"
    "  cancel    reqid      cancel a job\n"
    "  try       reqid      try a job\n"
    "  modify    reqid      modify a job\n";
const std::vector<std::string> kShow129 = {"dbs", "olog-list", "-F", "eval", "-f", "seq,tfn,que,pri,plv,sub,snd,ars,rrs",
                                           "129"};

const std::vector<E2eCase> kCases = e2e_as_administrator({
    // Dispatch and help.
    {"NoSubcommand", {{{"job"}, "", "tqxadmin: No sub-cmd supplied\n" + kHint, 1}}},
    {"Help", {{{"job", "-?"}, kHelp, "", 0}}},
    {"Helpall", {{{"job", "-helpall"}, kHelp, "", 0}}},
    {"Version", {{{"job", "-version"}, "tqxadmin: version 6.1.0 build 447", "", 0}}},
    {"OptionBeforeSubcommand", {{{"job", "-x", "cancel", "128"}, "", "tqxadmin: invalid option -- x\n" + kHint, 1}}},
    {"InvalidSubcommand", {{{"job", "stop", "128"}, "", "tqxadmin: Invalid sub-cmd stop\n" + kHint, 1}}},

    // cancel: the word in any case; -x cancels a job even while it is sent.
    {"CancelIgnoresCase",
     {{{"job", "CANCEL", "128"}, "", "", 0},
      {{"dbs", "olog-list", "-F", "eval", "-f", "seq,don,ars,rrs", "128"},
       "seq=\"128\" don=\"true\" ars=\"CANCEL\" rrs=\"CANCEL\"\n", "", 0},
      {{"job", "cancel", "128"}, "", "tqxadmin: Request 128 is not queued\n", 1}}},
    {"CancelWhileSendingNeedsTheFlag",
     {{{"job", "cancel", "130"}, "", "tqxadmin: Request 130 is being sent\n", 1}}},
    {.name = "CancelWhileSendingWithTheFlag",
     .steps = {{{"job", "cancel", "-x", "130"}, "", "", 0}},
     .request = {"adm-jobcan", "@wire-cancel.xml"}},
    {"CancelAGroup",
     {{{"job", "cancel", "g-135"}, "", "", 0},
      {{"dbs", "olog-list", "-g", "-F", "eval", "-f", "gse,nmq,nmf,don", "g-135"},
       "gse=\"135\" nmq=\"0\" nmf=\"2\" don=\"true\"\n", "", 0}}},
    {"CancelUnknown", {{{"job", "cancel", "999"}, "", "tqxadmin: Request 999 not found\n", 1}}},
    {"CancelNoReqid", {{{"job", "cancel", "-x"}, "", "tqxadmin: no reqid specified\n", 1}}},
    {"CancelInvalidReqid", {{{"job", "cancel", "g-x"}, "", "tqxadmin: Invalid request id g-x\n" + kHint, 1}}},
    {"CancelUnknownOption", {{{"job", "cancel", "-f", "128"}, "", "tqxadmin: invalid option -- f\n" + kHint, 1}}},
    {"CancelOthersJob",
     {{.args = {"job", "cancel", "128"}, .err = "tqxadmin: Permission denied\n", .status = 1, .env = {"ZEMUSER=alice"}}}},

    // try: a member of a group by its member number.
    {.name = "TryAGroupMember",
     .steps = {{{"job", "try", "g-135-2"}, "", "", 0}},
     .request = {"adm-jobtry", "@wire-try.xml"}},
    {"TryRequeues",
     {{{"job", "try", "129"}, "", "", 0},
      {{"dbs", "olog-list", "-F", "eval", "-f", "seq,rrs", "129"}, "seq=\"129\" rrs=\"QUEUED\"\n", "", 0}}},
    {"TryTakesNoOption", {{{"job", "try", "-x", "129"}, "", "tqxadmin: invalid option -- x\n" + kHint, 1}}},
    {"TryNoReqid", {{{"job", "try"}, "", "tqxadmin: no reqid specified\n", 1}}},
    {"TryDone", {{{"job", "try", "101"}, "", "tqxadmin: Request 101 is not queued\n", 1}}},

    // modify: every option into the change envelope, the time read in local
    // time (TZ is UTC here) and sent as its time text.
    {.name = "ModifyEveryOption",
     .steps = {{{"job", "modify", "-n", "+1 (555) 0199", "-d", "spare", "-p", "u", "-s", "Price list \"2027\"", "-T",
                 "2701151430", "129"},
                "", "", 0},
               {kShow129, "@modified-129.txt", "", 0}},
     .request = {"adm-jobmod", "@wire-modify.xml"}},
    {.name = "ModifySendNow",
     .steps = {{{"job", "modify", "-T", "NOW", "r-acct:inv42"}, "", "tqxadmin: Request r-acct:inv42 not found\n", 1}},
     .request = {"adm-jobmod", "@wire-modify-now.xml"}},
    {"ModifyNoChange", {{{"job", "modify", "129"}, "", "tqxadmin: no change specified\n" + kHint, 1}}},
    {"ModifyInvalidTime", {{{"job", "modify", "-T", "25:00", "129"}, "", "tqxadmin: invalid send time 25:00\n" + kHint, 1}}},
    {"ModifyNoReqid", {{{"job", "modify", "-p", "h"}, "", "tqxadmin: no reqid specified\n", 1}}},
    {"ModifyInvalidReqid", {{{"job", "modify", "-p", "h", "r-"}, "", "tqxadmin: Invalid request id r-\n" + kHint, 1}}},
    {"ModifyTooLong",
     {{{"job", "modify", "-d", std::string(40, 'q'), "129"}, "", "tqxadmin: queue too long\n", 1}}},
    {"ModifyRefused",
     {{{"job", "modify", "-d", "nowhere", "129"}, "", "tqxadmin: Destination nowhere does not exist\n", 1},
      {{"job", "modify", "-p", "z", "129"}, "", "tqxadmin: Invalid priority z\n", 1},
      {{"job", "modify", "-s", "x", "130"}, "", "tqxadmin: Request 130 is being sent\n", 1}}},
    {"ModifyFails", {{{"job", "modify", "-s", "x", "129"}, "", "tqxadmin: Empty input stream\n", 1}}, "close\n"},

    // The queue the job command changes is the one the server state shows:
    // cancelled jobs and groups leave it, a modified job waits for its new
    // destination at its new priority.
    {.name = "ChangesShowInTheServerState",
     .steps = {{{"job", "cancel", "129"}, "", "", 0},
               {{"job", "cancel", "g-135"}, "", "", 0},
               {{"job", "modify", "-d", "spare", "-p", "u", "139"}, "", "", 0},
               {{"server", "state", "-j", "-g"}, "@state-after-changes.txt", "", 0},
               {{"dbs", "olog-list", "-r", "-F", "csv", "-f", "seq,don,que,aqu,pri,ars,rrs", "-t", "seq>=128"},
                "\"128\",\"false\",\"tty1\",\"tty1\",\"m\",\"\",\"QUEUED\"\n"
                "\"129\",\"true\",\"fax\",\"fax\",\"m\",\"CANCEL\",\"CANCEL\"\n"
                "\"130\",\"false\",\"tty2\",\"tty2\",\"m\",\"SNDING\",\"SNDING\"\n"
                "\"138\",\"false\",\"spare\",\"spare\",\"u\",\"\",\"QUEUED\"\n"
                "\"139\",\"false\",\"spare\",\"spare\",\"u\",\"MODIFY\",\"QUEUED\"\n"
                "\"140\",\"false\",\"tty1\",\"tty1\",\"h\",\"BUSY\",\"RETRY\"\n",
                "", 0}},
     .sim_args = {"--clock", "20260106120000"}},
});

INSTANTIATE_TEST_SUITE_P(job, E2e, ::testing::ValuesIn(kCases), e2e_case_name);

}  // namespace
