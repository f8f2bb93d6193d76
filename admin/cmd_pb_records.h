// The sub-commands of pb, run on a phone book the command has opened:
// counts, and records read from standard input or written to standard
// output through the field display engine.
#pragma once

#include "admin/cmd_pb.h"
#include "admin/session.h"
#include "object/tqx.h"

// One database of a phone book.
struct PbDb {
  char letter;          // its -p letter
  const char* master;   // the field of the opened phone book holding its master field list
  const char* objtype;  // the type of its records
  const char* key;      // the field a record is deleted and read by; null for members
};

// What a sub-command runs with: the session, the settings, the database and
// the opened phone book, whose cursors move with each read.
struct PbJob {
  const AdmSession& s;
  const PbSettings& pb;
  const PbDb& db;
  TqxObj* book;
};

// Each prints its messages and returns 0 for success, 1 for failure;
// voptind indexes the first operand.
int pb_info(const PbJob& job, int argc, char** argv);
int pb_load(const PbJob& job, int argc, char** argv);
int pb_unload(const PbJob& job, int argc, char** argv);
