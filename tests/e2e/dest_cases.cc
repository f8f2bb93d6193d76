// The destination commands (enable ... default, device, class, list,
// listfims) against the simulated server.
//
// Each case starts a fresh sample installation of the server (devices tty1,
// tty2, tty3, mail1 and ext1; classes fax, the default destination, and
// spare) and runs its steps in order against it. An expected text of "@name"
// is the golden file golden/dest/name; `faults` scripts the server's
// misbehaviour, one directive per request. Wire cases compare the request
// that carries a command type byte for byte with a golden document.
#include <string>

#include "e2e_case.h"

namespace {

// Tests the destination commands end to end: each case lists steps of arguments with the expected
// stdout, stderr and exit status, and may add a faults script or a wire request to compare.
// dest_hint builds the help line that follows usage errors: unknown options, missing option
// arguments, the operand and action errors of device and class, and refused option values. The
// line names the command as typed, so hidden forms such as del-device name themselves. Server
// refusals and the "No devices specified" or "No destination specified" errors carry no hint.
std::string dest_hint(const std::string& cmd) { return "Type \"tqxadmin " + cmd + " -help\" for help\n"; }

// A command with several operands acts on each one and reports every failure: one bad operand
// prints its error while the rest still change, and the status becomes 1. With list -d, a closed
// connection on the second request fails the command, but on the third the output and status are
// unchanged. disable -g keeps the last value given, and a grace with no digits acts as 0, meaning
// when idle. Removing a class's last member deletes the class, and deleting the default class
// makes default fail with status 1.
const E2eCase kCases[] = {
    // enable, disable, accept, reject, recv, norecv, send, nosend: usage.
    {"EnableUsage", {{{"enable", "-help"}, "usage: tqxadmin enable device ...\n", "", 0}}},
    {"RecvUsage", {{{"recv", "-??"}, "usage: tqxadmin recv device ...\n", "", 0}}},
    {"AcceptUsage", {{{"accept", "--help"}, "usage: tqxadmin accept dest ...\n", "", 0}}},
    {"SendUsage", {{{"send", "-helpall"}, "usage: tqxadmin send dest ...\n", "", 0}}},
    {"DisableUsage",
     {{{"disable", "-help"},
       "usage: tqxadmin disable [options] device ...\noptions:\n  -r reason  Reason for disabling\n"
       "  -f         force disable\n  -g grace   disable within \"grace\" secs\n             (0 == when idle)\n",
       "", 0}}},
    {"RejectUsage",
     {{{"reject", "-?"}, "usage: tqxadmin reject [options] dest ...\noptions:\n  -r reason  Reason for not accepting\n", "", 0}}},
    {"NorecvUsage",
     {{{"norecv", "-help"}, "usage: tqxadmin norecv [options] device ...\noptions:\n  -r reason  Reason for not receiving\n", "",
       0}}},
    {"NosendUsage",
     {{{"nosend", "-help"}, "usage: tqxadmin nosend [options] dest ...\noptions:\n  -r reason  Reason for not sending\n", "", 0}}},
    {"DefaultUsage", {{{"default", "-help"}, "usage: tqxadmin default [destination]\n", "", 0}}},
    {"UsageNamesTheCommandAsTyped", {{{"ENABLE", "-help"}, "usage: tqxadmin ENABLE device ...\n", "", 0}}},

    // Option errors and missing operands.
    {"EnableUnknownOption", {{{"enable", "-x", "tty1"}, "", "tqxadmin: invalid option -- x\n" + dest_hint("enable"), 1}}},
    {"AcceptHasNoOptions", {{{"accept", "-r", "x", "fax1"}, "", "tqxadmin: invalid option -- r\n" + dest_hint("accept"), 1}}},
    {"DisableGraceMissing",
     {{{"disable", "-g"}, "", "tqxadmin: option requires an argument -- g\n" + dest_hint("disable"), 1}}},
    {"EnableNoOperand", {{{"enable"}, "", "tqxadmin: No devices specified\n", 1}}},
    {"DisableNoOperand", {{{"disable", "-f"}, "", "tqxadmin: No devices specified\n", 1}}},
    {"NorecvNoOperand", {{{"norecv", "-r", "busy"}, "", "tqxadmin: No devices specified\n", 1}}},
    {"RecvNoOperand", {{{"recv"}, "", "tqxadmin: No devices specified\n", 1}}},
    {"AcceptNoOperand", {{{"accept"}, "", "tqxadmin: No destination specified\n", 1}}},
    {"RejectNoOperand", {{{"reject"}, "", "tqxadmin: No destination specified\n", 1}}},
    {"SendNoOperand", {{{"send"}, "", "tqxadmin: No destination specified\n", 1}}},
    {"NosendNoOperand", {{{"nosend"}, "", "tqxadmin: No destination specified\n", 1}}},
    {"DefaultUnknownOption", {{{"default", "-x"}, "", "tqxadmin: invalid option -- x\n" + dest_hint("default"), 1}}},

    // Confirmations.
    {"EnableWithForce", {{{"enable", "-f", "tty3"}, "Device tty3 enabled\n", "", 0}}},
    {"DisableWhenIdle", {{{"disable", "-g", "0", "tty1"}, "Device tty1 set to disable when idle\n", "", 0}}},
    {"DisableImmediately", {{{"disable", "tty1"}, "Device tty1 disabled immediately\n", "", 0}}},
    {"DisableWithinGrace",
     {{{"disable", "-g", "30", "tty1", "tty2"},
       "Device tty1 set to disable within 30 seconds\nDevice tty2 set to disable within 30 seconds\n", "", 0}}},
    {"DisableGraceWithoutDigits", {{{"disable", "-g", "abc", "tty1"}, "Device tty1 set to disable when idle\n", "", 0}}},
    {"DisableLastOptionWins",
     {{{"disable", "-g", "5", "-r", "a", "-g30", "-rb", "tty1"}, "Device tty1 set to disable within 30 seconds\n", "", 0}}},
    {"Accept", {{{"accept", "fax", "tty1"}, "Destination fax now accepting\nDestination tty1 now accepting\n", "", 0}}},
    {"Reject", {{{"reject", "-r", "full", "fax"}, "Destination fax now rejecting\n", "", 0}}},
    {"Recv", {{{"recv", "tty2"}, "Device tty2 now receiving\n", "", 0}}},
    {"Norecv", {{{"norecv", "-rbusy", "tty1"}, "Device tty1 now not receiving\n", "", 0}}},
    {"Send", {{{"send", "spare"}, "Dest spare now sending\n", "", 0}}},
    {"Nosend", {{{"nosend", "-r", "x", "spare"}, "Dest spare now not sending\n", "", 0}}},
    {"StateShowsInTheOverview",
     {{{"reject", "tty1"}, "Destination tty1 now rejecting\n", "", 0},
      {{"nosend", "tty2"}, "Dest tty2 now not sending\n", "", 0},
      {{"norecv", "tty3"}, "Device tty3 now not receiving\n", "", 0},
      {{"list", "-d"},
       "dest=tty1     fim=cx device=/dev/ttyS0 status=ena,rej,snd,rcv\n"
       "dest=tty2     fim=cx device=/dev/ttyS1 status=ena,acc,nosnd,norcv\n"
       "dest=tty3     fim=c1 device=/dev/ttyS2 status=dis,acc,snd,norcv\n",
       "", 0}}},

    // Every failing operand is reported, and any failure fails the command.
    {"FirstOperandFails",
     {{{"enable", "nosuch", "tty1"}, "Device tty1 enabled\n", "tqxadmin: Device nosuch does not exist\n", 1}}},
    {"LastOperandFails",
     {{{"enable", "tty1", "nosuch"}, "Device tty1 enabled\n", "tqxadmin: Device nosuch does not exist\n", 1}}},
    {"MiddleOperandFails",
     {{{"accept", "fax", "nosuch", "spare"}, "Destination fax now accepting\nDestination spare now accepting\n",
       "tqxadmin: Destination nosuch does not exist\n", 1}}},
    {"ExchangeFailureReported",
     {{{"disable", "tty1", "tty2"}, "Device tty2 disabled immediately\n", "tqxadmin: Empty input stream\n", 1}},
     "close\n"},

    // default.
    {"DefaultShows", {{{"default"}, "fax\n", "", 0}, {{"default", "-q"}, "", "", 0}}},
    {"DefaultSetsFirstOperandOnly",
     {{{"default", "tty1", "tty3"}, "Destination tty1 now the default\n", "", 0}, {{"default"}, "tty1\n", "", 0}}},
    {"DefaultSetUnknown", {{{"default", "nosuch"}, "", "tqxadmin: Destination nosuch does not exist\n", 1}}},
    {"DefaultQuietHasNoEffectOnSet", {{{"default", "-q", "spare"}, "Destination spare now the default\n", "", 0}}},
    {"NoDefaultDestination",
     {{{"class", "-x", "fax"}, "Class fax deleted\n", "", 0},
      {{"default"}, "", "tqxadmin: No default destination\n", 1},
      {{"default", "-q"}, "", "", 1},
      {{"list"},
       "dest=tty1     fim=cx device=/dev/ttyS0 status=ena,acc,snd,rcv\n"
       "dest=tty2     fim=cx device=/dev/ttyS1 status=ena,acc,snd,norcv\n"
       "dest=tty3     fim=c1 device=/dev/ttyS2 status=dis,acc,snd,rcv\n"
       "dest=mail1    fim=mail device=none status=ena,acc,snd,rcv\n"
       "dest=ext1     fim=ext device=none status=ena,acc,snd,norcv\n"
       "class=spare status=acc,snd members=tty3,ext1\n",
       "", 0}}},

    // device: usage, option errors, operands.
    {"DeviceUsage", {{{"device", "-help"}, "@device-usage.txt", "", 0}, {{"device", "-??"}, "@device-usage.txt", "", 0}}},
    {"HiddenFormUsage", {{{"list-device", "-help"}, "@list-device-usage.txt", "", 0}}},
    // One row for the refusal of an option's value; the unit tests of the
    // options hold every value's message.
    {"DeviceInvalidValue",
     {{{"device", "-E", "maybe", "-a", "tty9"}, "", "tqxadmin: Invalid enable option maybe\n" + dest_hint("device"), 1}}},
    {"DeviceInvalidEmptyValue",
     {{{"device", "-S", "", "-a", "tty9"}, "", "tqxadmin: Invalid send option \n" + dest_hint("device"), 1}}},
    {"DeviceUnknownOption", {{{"device", "-z"}, "", "tqxadmin: invalid option -- z\n" + dest_hint("device"), 1}}},
    {"DeviceNoAction", {{{"device", "tty1"}, "", "tqxadmin: No cmd specified\n" + dest_hint("device"), 1}}},
    {"DeviceNoOperand", {{{"device", "-x"}, "", "tqxadmin: No device specified\n" + dest_hint("device"), 1}}},
    {"DeviceTooManyOperands",
     {{{"device", "-u", "tty1", "tty2"}, "", "tqxadmin: Too many devices specified\n" + dest_hint("device"), 1}}},
    {"HiddenFormNamesItself", {{{"del-device"}, "", "tqxadmin: No device specified\n" + dest_hint("del-device"), 1}}},

    // device: add, update, delete.
    {"DeviceAddUpdateDelete",
     {{{"device", "-a", "-v", "/dev/term/a", "-i", "cx", "-E", "ON", "tty9"}, "Device tty9 created\n", "", 0},
      {{"device", "-l", "-f", "dst,fim,dev,ena", "tty9"}, "\"tty9\",\"cx\",\"/dev/term/a\",\"true\"\n", "", 0},
      {{"upd-device", "-n", "New line", "-E", "off", "tty9"}, "Device tty9 updated\n", "", 0},
      {{"device", "-l", "-F", "fmt=%s|%s|%(on,off)b", "-f", "dst,dsc,ena", "tty9"}, "tty9|New line|off\n", "", 0},
      {{"device", "-x", "tty9"}, "Device tty9 has been removed\n", "", 0},
      {{"device", "-l", "-q", "tty9"}, "", "", 1}}},
    {"DeviceQuietActions",
     {{{"add-device", "-q", "-i", "mail", "m2"}, "", "", 0},
      {{"upd-device", "-q", "-n", "x", "m2"}, "", "", 0},
      {{"del-device", "-q", "m2"}, "", "", 0}}},
    {"DeviceAddRefused", {{{"device", "-a", "-i", "cx", "tty1"}, "", "tqxadmin: Destination tty1 already exists\n", 1}}},
    {"DeviceUpdateUnknown", {{{"device", "-u", "nosuch"}, "", "tqxadmin: Device nosuch does not exist\n", 1}}},
    {"DeviceDeleteRefused",
     {{{"device", "-x", "tty1"}, "", "tqxadmin: Device tty1 is the master of tty2\n", 1}}},
    {"CommandLineActionWinsOverPreset",
     {{{"add-device", "-x", "-O", "ext1"}, "Device ext1 has been removed\n", "", 0}}},
    {"DeviceTextTooLong",
     {{{"device", "-a", "-i", "cx", "abcdefghijklmnopqrstuvwxyz0123456789"}, "", "tqxadmin: destname too long\n", 1}}},

    // device: detail views and listings.
    {"DeviceDetailView", {{{"device", "-l", "tty1"}, "@device-tty1.txt", "", 0}}},
    {"ListDeviceDetailView", {{{"list-device", "tty1"}, "@device-tty1.txt", "", 0}}},
    {"DeviceDetailUnknown", {{{"device", "-l", "nosuch"}, "", "tqxadmin: Device nosuch does not exist\n", 1}}},
    {"DeviceDetailQuiet", {{{"device", "-l", "-q", "tty1"}, "", "", 0}, {{"device", "-l", "-q", "nosuch"}, "", "", 1}}},
    {"DeviceDefaultListing", {{{"device", "-l"}, "@device-list.txt", "", 0}}},
    {"DeviceListingFilteredByFim",
     {{{"device", "-l", "-i", "CX"},
       "Name          Description           FIM   ena  snd  rcv  Device\n"
       "------------  --------------------  ----  ---  ---  ---  --------------\n"
       "tty1          Main fax line         cx    yes  yes  yes  /dev/ttyS0 (master)\n"
       "tty2          Second fax line       cx    yes  yes  no   /dev/ttyS1 (slave of tty1)\n",
       "", 0}}},
    {"DeviceListingNamed",
     {{{"device", "-l", "tty2", "mail1"},
       "Name          Description           FIM   ena  snd  rcv  Device\n"
       "------------  --------------------  ----  ---  ---  ---  --------------\n"
       "tty2          Second fax line       cx    yes  yes  no   /dev/ttyS1 (slave of tty1)\n"
       "mail1         Mail gateway          mail  yes  yes  yes  N/A\n",
       "", 0}}},
    {"DeviceListingNamedUnknown",
     {{{"device", "-l", "tty1", "nosuch", "EXT1"},
       "Name          Description           FIM   ena  snd  rcv  Device\n"
       "------------  --------------------  ----  ---  ---  ---  --------------\n"
       "tty1          Main fax line         cx    yes  yes  yes  /dev/ttyS0 (master)\n"
       "ext1          External sender       ext   yes  yes  no   N/A\n",
       "tqxadmin: device nosuch not found\n", 1}}},
    {"DeviceListingHeaderOff",
     {{{"device", "-l", "-h", "off", "-i", "c1"}, "tty3          Spare modem           c1    no   yes  yes  /dev/ttyS2\n", "",
       0}}},
    {"DeviceListingOneCustomLine", {{{"device", "-l", "-f", "dst,fim", "tty1"}, "\"tty1\",\"cx\"\n", "", 0}}},
    {"DeviceListingCsvWithHeader",
     {{{"device", "-l", "-f", "dst,ign,dev", "-h", "on", "-i", "c1"}, "dst,ign,dev\n\"tty3\",\"\",\"/dev/ttyS2\"\n", "", 0}}},
    {"DeviceListingCustomFormat",
     {{{"device", "-l", "-F", "fmt=%-6s|%s", "-f", "dst,mst", "-i", "cx"}, "tty1  |\ntty2  |tty1\n", "", 0}}},
    {"DeviceListingTemplate",
     {{{"device", "-l", "-F", "tpl=${dst}:${mst:none}", "-f", "dst,mst", "tty1", "tty2"}, "tty1:none\ntty2:tty1\n", "",
       0}}},
    {"DeviceListingEval",
     {{{"device", "-l", "-F", "eval", "-f", "dst,fim", "-i", "c1"}, "dst=\"tty3\" fim=\"c1\"\n", "", 0}}},
    {"DeviceListingXml",
     {{{"device", "-l", "-F", "xml", "-f", "dst,fim", "tty1"}, "<obj-dstat>\n\t<dst>tty1</dst>\n\t<fim>cx</fim>\n</obj-dstat>\n",
       "", 0}}},
    {"DeviceListingInvalidTag", {{{"device", "-l", "-f", "dst,nosuch"}, "", "tqxadmin: Invalid tag nosuch\n", 1}}},
    {"DeviceListingFailure", {{{"device", "-l"}, "", "tqxadmin: Empty input stream\n", 1}}, "ok\nclose\n"},
    {"DeviceFieldsFailure", {{{"device", "-l", "-f", "dst"}, "", "tqxadmin: Empty input stream\n", 1}}, "close\n"},

    // class.
    {"ClassUsage", {{{"class", "-help"}, "@class-usage.txt", "", 0}, {{"class", "-??"}, "@class-usage.txt", "", 0}}},
    {"ClassNoOperand", {{{"class", "-l"}, "", "tqxadmin: No class specified\n" + dest_hint("class"), 1}}},
    {"ClassTooMany", {{{"class", "-l", "a", "b"}, "", "tqxadmin: Too many classes specified\n" + dest_hint("class"), 1}}},
    {"ClassNoAction", {{{"class", "fax"}, "", "tqxadmin: No cmd specified\n" + dest_hint("class"), 1}}},
    {"ClassOperandCheckedBeforeAction", {{{"class"}, "", "tqxadmin: No class specified\n" + dest_hint("class"), 1}}},
    {"ClassInvalidValue",
     {{{"class", "-A", "x", "-u", "fax"}, "", "tqxadmin: Invalid accept option x\n" + dest_hint("class"), 1}}},
    {"ClassMissingDevice",
     {{{"class", "fax", "-a"}, "", "tqxadmin: Too many classes specified\n" + dest_hint("class"), 1},
      {{"class", "-a"}, "", "tqxadmin: option requires an argument -- a\n" + dest_hint("class"), 1}}},
    {"ClassCreatedAndDeleted",
     {{{"class", "-a", "tty2", "newc"}, "Class newc created\nDevice tty2 added to class newc\n", "", 0},
      {{"class", "-a", "tty3", "newc"}, "Device tty3 added to class newc\n", "", 0},
      {{"class", "-r", "tty2", "newc"}, "Device tty2 removed from class newc\n", "", 0},
      {{"class", "-r", "tty3", "newc"}, "Device tty3 removed from class newc\nClass newc deleted\n", "", 0},
      {{"class", "-l", "newc"}, "", "tqxadmin: Destination newc does not exist\n", 1}}},
    {"ClassQuiet",
     {{{"class", "-q", "-a", "tty2", "newc"}, "", "", 0},
      {{"class", "-q", "-r", "tty2", "newc"}, "", "", 0},
      {{"class", "-l", "-q", "fax"}, "", "", 0},
      {{"class", "-l", "-q", "nosuch"}, "", "", 1}}},
    {"ClassAddRefused",
     {{{"class", "-a", "tty1", "fax"}, "", "tqxadmin: Device tty1 is already a member of class fax\n", 1}}},
    {"ClassRemoveRefused",
     {{{"class", "-r", "tty3", "fax"}, "", "tqxadmin: Device tty3 is not a member of class fax\n", 1}}},
    {"ClassUpdate",
     {{{"upd-class", "-n", "Spare lines 2", "-A", "off", "-S", "OFF", "spare"}, "", "", 0},
      {{"list"},
       "default=fax\n"
       "dest=tty1     fim=cx device=/dev/ttyS0 status=ena,acc,snd,rcv\n"
       "dest=tty2     fim=cx device=/dev/ttyS1 status=ena,acc,snd,norcv\n"
       "dest=tty3     fim=c1 device=/dev/ttyS2 status=dis,acc,snd,rcv\n"
       "dest=mail1    fim=mail device=none status=ena,acc,snd,rcv\n"
       "dest=ext1     fim=ext device=none status=ena,acc,snd,norcv\n"
       "class=fax status=acc,snd members=tty1,tty2\n"
       "class=spare status=rej,nsd members=tty3,ext1\n",
       "", 0}}},
    {"ClassDelete", {{{"del-class", "spare"}, "Class spare deleted\n", "", 0}, {{"del-class", "-q", "fax"}, "", "", 0}}},
    {"ClassDeleteUnknown", {{{"class", "-x", "nosuch"}, "", "tqxadmin: Destination nosuch does not exist\n", 1}}},
    {"ClassDetailView", {{{"list-class", "fax"}, "@class-fax.txt", "", 0}}},
    {"ClassDetailOfDevice", {{{"class", "-l", "tty2"}, "@class-tty2.txt", "", 0}}},

    // list and listfims.
    {"ListUsage", {{{"list", "-help"}, "usage: tqxadmin list\n", "", 0},
                   {{"list", "-??"}, "usage: tqxadmin list\n  -d    list device FIMs only\n", "", 0}}},
    {"ListUnknownOption", {{{"list", "-x"}, "", "tqxadmin: invalid option -- x\n" + dest_hint("list"), 1}}},
    {"List", {{{"list"}, "@list.txt", "", 0}}},
    {"ListDevicesOnly",
     {{{"list", "-d"},
       "dest=tty1     fim=cx device=/dev/ttyS0 status=ena,acc,snd,rcv\n"
       "dest=tty2     fim=cx device=/dev/ttyS1 status=ena,acc,snd,norcv\n"
       "dest=tty3     fim=c1 device=/dev/ttyS2 status=dis,acc,snd,rcv\n",
       "", 0}}},
    {"ListDeviceFailure", {{{"list"}, "", "tqxadmin: Empty input stream\n", 1}}, "close\n"},
    {"ListQueueFailure", {{{"list", "-d"}, "", "tqxadmin: Empty input stream\n", 1}}, "ok\nclose\n"},
    {"ListDefaultFailureIsSilent",
     {{{"list", "-d"},
       "dest=tty1     fim=cx device=/dev/ttyS0 status=ena,acc,snd,rcv\n"
       "dest=tty2     fim=cx device=/dev/ttyS1 status=ena,acc,snd,norcv\n"
       "dest=tty3     fim=c1 device=/dev/ttyS2 status=dis,acc,snd,rcv\n",
       "", 0}},
     "ok x2\nclose\n"},
    {"ListfimsUsage",
     {{{"listfims", "-help"}, "usage: tqxadmin listfims\n", "", 0},
      {{"listfims", "-helpall"},
       "usage: tqxadmin listfims\noptions:\n  -h    don't display header\n  -p    list fim programs\n"
       "  -d    list device FIMs only\n",
       "", 0}}},
    {"Listfims", {{{"listfims"}, "@listfims.txt", "", 0}}},
    {"ListfimsNoHeaderDevicesOnly",
     {{{"listfims", "-h", "-d"}, "cx    Class 2 fax modem\nc1    Class 1 fax modem\nisdn  ISDN fax adapter\n", "", 0}}},
    {"ListfimsPrograms", {{{"listfims", "-p"}, "fimcx\nfimc1\nfimisdn\nfimmail\nfimext\n", "", 0}}},
    {"ListfimsProgramsOfDevices", {{{"listfims", "-dp"}, "fimcx\nfimc1\nfimisdn\n", "", 0}}},
    {"ListfimsFailure", {{{"listfims"}, "", "tqxadmin: Empty input stream\n", 1}}, "close\n"},

    // Changes made through commands are kept by the server: after a restart
    // on the same installation every one of them is still there.
    {"ChangesSurviveARestart",
     {{{"device", "-a", "-v", "/dev/term/b", "-i", "c1", "-n", "Line nine", "tty9"}, "Device tty9 created\n"},
      {{"disable", "-r", "maintenance", "tty1"}, "Device tty1 disabled immediately\n"},
      {{"class", "-a", "mail1", "fax"}, "Device mail1 added to class fax\n"},
      {{"default", "spare"}, "Destination spare now the default\n"},
      {.args = {"list"},
       .out = "default=spare\n"
              "dest=tty1     fim=cx device=/dev/ttyS0 status=dis,acc,snd,rcv\n"
              "dest=tty2     fim=cx device=/dev/ttyS1 status=ena,acc,snd,norcv\n"
              "dest=tty3     fim=c1 device=/dev/ttyS2 status=dis,acc,snd,rcv\n"
              "dest=mail1    fim=mail device=none status=ena,acc,snd,rcv\n"
              "dest=ext1     fim=ext device=none status=ena,acc,snd,norcv\n"
              "dest=tty9     fim=c1 device=/dev/term/b status=ena,acc,snd,rcv\n"
              "class=fax status=acc,snd members=tty1,tty2,mail1\n"
              "class=spare status=acc,snd members=tty3,ext1\n",
       .restart = true},
      {{"device", "-l", "-F", "fmt=%s|%s|%s|%s|%(on,off)b|%s", "-f", "dst,dsc,fim,dev,ena,ers", "tty1", "tty9"},
       "tty1|Main fax line|cx|/dev/ttyS0|off|maintenance\ntty9|Line nine|c1|/dev/term/b|on|\n"},
      {{"class", "-l", "fax"}, "@restart-class-fax.txt"},
      {{"default"}, "spare\n"}}},

    // The requests on the wire, byte for byte as the server received them.
    {.name = "WireDeviceAdd",
     .steps = {{{"device", "-a", "-v", "/dev/term/a", "-i", "cx", "tty9"}, "Device tty9 created\n"}},
     .request = {"adm-devadd", "@wire-device-add.xml"}},
    {.name = "WireDeviceAddAllOptions",
     .steps = {{{"device", "-a", "-C", "-v", "/dev/null", "-i", "c1", "-n", "Line 9", "-N", "555-0109", "-E", "on", "-A",
                 "off", "-R", "on", "-S", "off", "-P", "rnp1", "-b", "inbox1", "-X", "script1", "-T", "45", "-Y", "tty1",
                 "-d", "-s", "9600", "-k", "call", "-Q", "hard", "tty9"},
                "Device tty9 created\n"}},
     .request = {"adm-devadd", "@wire-device-add-all.xml"}},
    {.name = "WireDisable",
     .steps = {{{"disable", "-g", "30", "-r", "reason", "tty1"}, "Device tty1 set to disable within 30 seconds\n"}},
     .request = {"adm-devdis", "@wire-disable.xml"}},
    {.name = "WireClassRemove",
     .steps = {{{"class", "-r", "tty1", "fax"}, "Device tty1 removed from class fax\n"}},
     .request = {"adm-clsdel", "@wire-class-remove.xml"}},
    {.name = "WireClassUpdate",
     .steps = {{{"class", "-u", "-n", "Lines", "-A", "on", "-S", "off", "-d", "fax"}, ""}},
     .request = {"adm-queupd", "@wire-class-update.xml"}},
};

// Registers each element of kCases under the prefix dest. GoogleTest rejects names from
// e2e_case_name that repeat or that hold anything other than letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(dest, E2e, ::testing::ValuesIn(kCases), e2e_case_name);

}  // namespace
