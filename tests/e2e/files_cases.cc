// The file, folder, image and resource commands against the simulated
// server.
//
// The sample installation holds system attachments (terms.txt, map.txt) in
// the folder welcome, a system overlay (letterhead.tif), alice's attachment
// prices.txt, received faxes of alice (fax00101.tif, one page, and
// fax00102.tif, three pages; fax00090.tif archived), bob and sales, stored
// resource lists and the files of the file-backed ones. Callers are named
// with -U: telqor is the fax administrator, whose files are the system's.
//
// The rows compare output and status (and a request on the wire); the tests
// of files_desk below run commands that write into their current directory,
// a directory of the case's own, and compare the files as well, against the
// simulated server and against a hostile one.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "e2e_case.h"
#include "run_program.h"
#include "sim_harness.h"

namespace {

namespace fs = std::filesystem;

std::string hint(const std::string& cmd) { return "Type \"tqxadmin " + cmd + " -help\" for help\n"; }

// The command line of a caller: tqxadmin -U user <args>.
std::vector<std::string> as(const std::string& user, std::vector<std::string> args) {
  args.insert(args.begin(), {"-U", user});
  return args;
}

const E2eCase kCases[] = {
    // Usage, the same at both levels for file and image; folder adds -t at
    // level 2; resource lists its level-1 types, or all of them.
    {"FileUsage", {{{"file", "-help"}, "@file-usage.txt", "", 0}, {{"file", "-helpall"}, "@file-usage.txt", "", 0}}},
    {"FolderUsage",
     {{{"folder", "-?"}, "@folder-usage.txt", "", 0}, {{"folder", "-??"}, "@folder-usageall.txt", "", 0}}},
    {"ImageUsage", {{{"image", "-help"}, "@image-usage.txt", "", 0}, {{"image", "--helpall"}, "@image-usage.txt", "", 0}}},
    {"ResourceUsage",
     {{{"resource", "-help"}, "@resource-usage.txt", "", 0}, {{"resource", "-helpall"}, "@resource-usageall.txt", "", 0}}},

    // file: actions, operands and archive types.
    {"FileNoAction", {{{"file", "x.txt"}, "", "tqxadmin: no action specified\n" + hint("file"), 1}}},
    {"FileNoName", {{{"file", "-r"}, "", "tqxadmin: no filename specified\n" + hint("file"), 1}}},
    {"FileTooMany", {{{"file", "-x", "a", "b"}, "", "tqxadmin: too many arguments\n" + hint("file"), 1}}},
    {"FileUnknownOption", {{{"file", "-q"}, "", "tqxadmin: invalid option -- q\n" + hint("file"), 1}}},
    // The local file is checked before the archive type.
    {"FileMissingBeforeArchiveType",
     {{{"file", "-a", "-t", "bitmap", "nosuch.tif"}, "", "tqxadmin: filename nosuch.tif does not exist\n" + hint("file"), 1}}},
    {"FileArchiveTypeAfterExistence",
     {{{"file", "-a", "-t", "bitmap", "{TELQOR}/lib/telqor.ini"}, "", "tqxadmin: invalid archive type bitmap\n" + hint("file"), 1}}},
    {"FileDirectoryIsNoFile", {{{"file", "-u", "{TELQOR}/lib"}, "", "tqxadmin: filename {TELQOR}/lib does not exist\n" + hint("file"), 1}}},
    // The administrator's files are the system's; everybody else's are their own.
    {"FileListByCaller",
     {{as("telqor", {"file", "-l"}), "terms.txt\tTerms and conditions\nmap.txt\tHow to find us\n", "", 0},
      {as("alice", {"file", "-l"}), "prices.txt\tPrice list 2026\n", "", 0},
      {as("TELQOR", {"file", "-l", "-t", "Overlay"}), "letterhead.tif\tCompany letterhead\n", "", 0},
      {as("alice", {"file", "-l", "-t", "overlay"}), "", "", 0}}},
    {.name = "FileListOverlayAsAdministrator",
     .steps = {{as("telqor", {"file", "-l", "-t", "overlay"}), "letterhead.tif\tCompany letterhead\n"}},
     .request = {"adm-fillst", "@wire-file-list-admin.xml"}},
    {.name = "FileListOverlayAsUser",
     .steps = {{as("alice", {"file", "-l", "-t", "overlay"}), ""}},
     .request = {"adm-fillst", "@wire-file-list-user.xml"}},
    // A failed list is a failure; an empty one is not.
    {"FileListFails", {{as("nobody", {"file", "-l"}), "", "tqxadmin: User nobody does not exist\n", 1}}},
    {"FileDeleteThenList",
     {{as("telqor", {"file", "-x", "map.txt"}), "", "", 0},
      {as("telqor", {"file", "-l"}), "terms.txt\tTerms and conditions\n", "", 0},
      {as("telqor", {"folder", "-l"}), "welcome\tWelcome pack\n", "", 0},
      {as("telqor", {"file", "-x", "map.txt"}), "", "tqxadmin: File map.txt does not exist\n", 1}}},
    {.name = "FileDeleteOnTheWire",
     .steps = {{as("alice", {"file", "-x", "-U", "alice", "prices.txt"}), ""}},
     .request = {"adm-fildel", "@wire-file-delete.xml"}},

    // folder: files by alias, attachments only.
    {"FolderNoAction", {{{"folder", "-d", "x"}, "", "tqxadmin: no action specified\n" + hint("folder"), 1}}},
    {"FolderNoName", {{{"folder", "-a"}, "", "tqxadmin: no folder name specified\n" + hint("folder"), 1}}},
    {"FolderOnlyAttachments",
     {{{"folder", "-l", "-t", "overlay"}, "", "tqxadmin: invalid archive type overlay\n" + hint("folder"), 1}}},
    {"FolderRetrieveIsNoAction", {{{"folder", "-r", "docs"}, "", "tqxadmin: invalid option -- r\n" + hint("folder"), 1}}},
    {"FolderAddNeedsFiles", {{as("alice", {"folder", "-a", "docs"}), "", "tqxadmin: No files specified\n", 1}}},
    {.name = "FolderAddWithFiles",
     .steps = {{as("telqor", {"folder", "-a", "-d", "Everything", "all", "terms.txt", "map.txt"}), "", "", 0},
      {as("telqor", {"folder", "-l"}), "welcome\tWelcome pack\nall\tEverything\n", "", 0}},
     .request = {"adm-fldput", "@wire-folder-add.xml"}},
    {"FolderAddUnknownFile",
     {{as("alice", {"folder", "-a", "docs", "prices.txt", "nosuch.txt"}), "", "tqxadmin: File nosuch.txt does not exist\n", 1},
      {as("alice", {"folder", "-l"}), "", "", 0}}},
    // Without files an update sends no file list and keeps the files.
    {.name = "FolderUpdateWithoutFiles",
     .steps = {{as("telqor", {"folder", "-u", "-d", "Welcome pack 2", "welcome"}), "", "", 0},
      {as("telqor", {"folder", "-l"}), "welcome\tWelcome pack 2\n", "", 0}},
     .request = {"adm-fldupd", "@wire-folder-update.xml"}},
    {"FolderUpdateAndDelete",
     {{as("alice", {"folder", "-a", "-d", "Prices", "docs", "prices.txt"}), "", "", 0},
      {as("alice", {"folder", "-u", "docs", "prices.txt"}), "", "", 0},
      {as("alice", {"folder", "-l"}), "docs\tPrices\n", "", 0},
      {as("alice", {"folder", "-x", "docs", "ignored"}), "", "", 0},
      {as("alice", {"folder", "-l"}), "", "", 0},
      {as("alice", {"folder", "-x", "docs"}), "", "tqxadmin: Folder docs does not exist\n", 1}}},

    // image: listings, plain and verbose, one page and many.
    {"ImageList", {{as("alice", {"image", "-l"}), "fax00101.tif\nfax00102.tif\n", "", 0}}},
    {"ImageListVerbose", {{as("alice", {"image", "-l", "-v"}), "@image-list-alice.txt", "", 0}}},
    {"ImageListArchived", {{as("alice", {"image", "-lva"}), "@image-list-archived.txt", "", 0}}},
    {"ImageListWinsOverDelete", {{as("alice", {"image", "-l", "-X"}), "fax00101.tif\nfax00102.tif\n", "", 0}}},
    {"ImageListNoTsi", {{as("bob", {"image", "-v", "-l"}), "@image-list-bob.txt", "", 0}}},
    {"ImageListFails", {{as("nobody", {"image", "-l"}), "", "tqxadmin: User nobody does not exist\n", 1}}},
    // Named files are fetched by their headers; a failing one fails the command.
    {"ImageListNamed",
     {{as("alice", {"image", "-l", "-v", "fax00102.tif", "nosuch.tif", "fax00101.tif"}), "@image-list-named.txt",
       "tqxadmin: Image nosuch.tif of alice does not exist\n", 1}}},
    {.name = "ImageHeaderOnTheWire",
     .steps = {{as("alice", {"image", "-l", "-a", "fax00090.tif"}), "fax00090.tif\n"}},
     .request = {"adm-imghdr", "@wire-image-header.xml"}},
    // -X deletes without retrieving, with -x before or after it.
    {"ImageDeleteOnly",
     {{as("alice", {"image", "-X", "-x", "-v", "fax00101.tif"}), "fax00101.tif     deleted\n", "", 0},
      {as("alice", {"image", "-x", "-X", "fax00102.tif"}), "", "", 0},
      {as("alice", {"image", "-l"}), "", "", 0},
      {as("alice", {"image", "-X", "fax00102.tif"}), "", "tqxadmin: Image fax00102.tif of alice does not exist\n", 1}}},
    {"ImageDeleteAll",
     {{as("alice", {"image", "-Xv"}), "fax00101.tif     deleted\nfax00102.tif     deleted\n", "", 0},
      {as("alice", {"image", "-l", "-a"}), "fax00090.tif\n", "", 0}}},

    // resource: operands, types, modifiable and file-backed lists.
    {"ResourceNoAction", {{{"resource", "-t", "queues"}, "", "tqxadmin: no action specified\n" + hint("resource"), 1}}},
    {"ResourceNoName", {{{"resource", "-r", "-t", "retries"}, "", "tqxadmin: no resource name specified\n" + hint("resource"), 1}}},
    {"ResourceNoData", {{{"resource", "-a", "-t", "retries", "slow"}, "", "tqxadmin: no resource data specified\n" + hint("resource"), 1}}},
    {"ResourceNoType", {{{"resource", "-l"}, "", "tqxadmin: no resource type specified\n" + hint("resource"), 1}}},
    {"ResourceInvalidType", {{{"resource", "-l", "-t", "bogus:x"}, "", "tqxadmin: invalid resource type bogus\n" + hint("resource"), 1}}},
    {"ResourceNotModifiable", {{{"resource", "-a", "-t", "queues", "q1", "x"}, "", "tqxadmin: resource queues not modifyable\n", 1}}},
    {"ResourceNotAFile", {{{"resource", "-g", "x", "-t", "queues"}, "", "tqxadmin: resource type queues not a file\n", 1}}},
    {"ResourcePutMissingFile", {{{"resource", "-p", "nosuch.grp", "-t", "groups"}, "", "tqxadmin: file nosuch.grp does not exist\n", 1}}},
    {"ResourceList", {{{"resource", "-l", "-t", "Queues"}, "@resource-queues.txt", "", 0}}},
    {"ResourceListCodeTable", {{{"resource", "-l", "-t", "priorities"}, "l\tlow\nm\tmedium\nh\thigh\nu\turgent\n", "", 0}}},
    {"ResourceListFiles", {{{"resource", "-l", "-t", "tnps"}, "notify.tnp\tNotify the sender by e-mail\n", "", 0}}},
    {.name = "ResourceDefaultSubKey",
     .steps = {{{"resource", "-l", "-t", "gdrs"}, "gdr1\tSales GDR\ngdr2\tSupport GDR\n"}},
     .request = {"adm-reslst", "@wire-resource-gdrs.xml"}},
    {.name = "ResourceGivenSubKey",
     .steps = {{{"resource", "-l", "-t", "ext:myset"}, ""}},
     .request = {"adm-reslst", "@wire-resource-myset.xml"}},
    {"ResourceModifiable",
     {{as("telqor", {"resource", "-a", "-t", "retries", "slow", "1 try"}), "", "", 0},
      {as("telqor", {"resource", "-u", "-t", "retries", "slow", "2 tries"}), "", "", 0},
      {as("telqor", {"resource", "-r", "-t", "retries", "slow"}), "slow\t2 tries\n", "", 0},
      {as("telqor", {"resource", "-l", "-t", "retries"}),
       "default\t3 tries, 5 minutes apart\nurgent\t10 tries, 1 minute apart\nslow\t2 tries\n", "", 0},
      {as("telqor", {"resource", "-x", "-t", "retries", "slow"}), "", "", 0},
      {as("telqor", {"resource", "-r", "-t", "retries", "slow"}), "", "tqxadmin: Resource slow does not exist in lst-retries\n", 1}}},
    {.name = "ResourceDeleteOnTheWire",
     .steps = {{as("telqor", {"resource", "-x", "-t", "retries", "urgent"}), ""}},
     .request = {"adm-resdel", "@wire-resource-delete.xml"}},
    {"ResourceChangesNeedTheAdministrator",
     {{as("alice", {"resource", "-x", "-t", "lcrhosts", "lcr1"}), "", "tqxadmin: Permission denied: alice is no administrator\n", 1}}},
};

INSTANTIATE_TEST_SUITE_P(files, E2e, ::testing::ValuesIn(kCases), e2e_case_name);

}  // namespace
