// The phone-book command: pb moves records between a user's phone book on
// the server and text. "info" counts the persons and groups, "load" reads
// records from standard input (one a line) and adds, updates or deletes
// them, "unload" writes records to standard output as delimited values or
// name="value" pairs. A phone book has three databases, persons, groups and
// group members, each described by a master field list that the opened
// phone book carries.
//
//   tqxadmin pb [-u user] [-p p|g|m] info|load|unload [cmd-opts] [alias ...]
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "admin/options.h"
#include "admin/subcmd.h"
#include "object/enum_values.h"
#include "object/tqx.h"
#include "util/tio.h"

// The longest line load reads; a longer one is refused whole.
inline constexpr std::size_t PB_LINE_MAX = 8191;

// What the options of one pb command gave: the global options before the
// sub-command and the sub-command's own. Texts are borrowed from the
// argument vector.
struct PbSettings {
  const char* user = nullptr;  // -u before the sub-command: whose phone book; null for the caller's
  char db = 'p';               // -p: 'p' persons, 'g' groups, 'm' members
  bool update = false;         // -u after load: update a record whose add failed
  bool del = false;            // -x: delete the records read
  bool header = false;         // -h: the first line holds the tag names
  const char* tags = nullptr;  // -f: comma-separated tag names; null for all
  char delim = ',';            // -F: between values
  int quoting = -1;            // 1 always, 0 never, -1 when the value needs it
  bool eval = false;           // -F eval: name="value" pairs
  int32_t sort = kPbsAlias;    // -s
  TqxPtr filters;              // -t: a bag of Filter tags (obj-ctag)
};

// The options before the sub-command (-u user, -p database) and those after
// it; together their rows make the usage text.
extern const AdmOptions<PbSettings> pb_options;
extern const AdmOptions<PbSettings> pb_cmd_options;
// The sub-commands info, load and unload.
extern const AdmSubTable pb_subcmds;

// Reads one line of in without its newline into line. A line of more than
// max characters is consumed to its end and gives too_long with line empty;
// a last line without newline counts as a line; end when nothing is left.
TioRead pb_getline(std::FILE* in, std::string& line, std::size_t max = PB_LINE_MAX);
