// The user command and its preset forms list-user and del-user: add, update,
// delete, test, show and list the server's users through their tags, find
// the owner of a DID extension, and make sure the master profile exists.
#pragma once

#include <string>
#include <string_view>

#include "admin/options.h"
#include "admin/user_tags.h"
#include "object/tqx.h"

// The forms of a user record in dump mode (-F).
enum class UserDump { none, plain, eval, tcl, xml, fmt, json };

// What the options of one user command gave. Texts are borrowed from the
// argument vector.
struct UserSettings {
  UserTags* tags = nullptr;   // where -t, -n, -e and -d record their tags
  TqxPtr dirs;                // -D and -R: bag of obj-resource (rname, rtype 0 or 1)
  bool del = false;           // -x
  bool list = false;          // -l, -P
  bool profile = false;       // -P
  bool test = false;          // -T
  bool quiet = false;         // -q
  bool master = false;        // -M
  bool prompt = false;        // -p
  bool header = false;        // -h on
  UserDump dump = UserDump::none;  // -F
  char delim = ',';           // the dump delimiter
  int quoting = 1;            // 1 always, 0 never
  std::string_view format;    // the text after "fmt="
  const char* fields = nullptr;  // -f
  const char* did = nullptr;     // -E
};

// The options of the user command.
extern const AdmOptions<UserSettings> usr_options;

// The entry of a directory change (-D: rtype 0, -R: rtype 1) appended to the
// list. 0, or -1 with "rname too long" or "memory error".
int usr_add_dir(UserSettings& u, const char* name, int32_t rtype, std::string& err);

// The longest line of standard input taken as a record, and as a user id or
// the header line of tag names.
inline constexpr std::size_t USR_RECORD_MAX = 8191;
inline constexpr std::size_t USR_NAME_MAX = 127;

enum class UsrLine { line, end, too_long };

// Reads one line from in without its newline and with trailing white space
// removed. A line longer than max is consumed whole and refused (too_long).
UsrLine usr_read_line(std::FILE* in, std::string& out, std::size_t max);
