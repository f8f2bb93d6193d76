// The class command and its preset forms upd-class, del-class and list-class:
// add devices to classes and remove them, update, delete and show classes.
#pragma once

#include <cstdint>
#include <string>

#include "object/tqx.h"

// What the options of one class command gave. Texts are borrowed from the
// argument vector; null means not given; modes are -1 when not given.
struct ClassSettings {
  const char* name = nullptr;     // the operand
  const char* comment = nullptr;  // -n
  const char* device = nullptr;   // -a or -r
  int32_t accept = -1;            // -A
  int32_t send = -1;              // -S
  int32_t dflt = -1;              // -d
  bool quiet = false;             // -q
  int action = -1;                // 'a', 'r', 'x', 'u' or 'l'
};

// The option string of the class command.
extern const char* const cls_options;

// Applies one option letter of cls_options. 0; -1 with the message (without
// the program name) for a value it refuses; 1 for a letter it has no case for.
int cls_apply_option(ClassSettings& cls, int c, const char* arg, std::string& err);

// The obj-qstat sent to add and update a class: qname, qdesc, accepting,
// sending and dfltdest. Null with the message when it cannot be built.
TqxPtr cls_build_qstat(const ClassSettings& cls, std::string& err);
// The obj-class sent to remove a device: qname and dname. Null with the
// message when it cannot be built.
TqxPtr cls_build_member(const ClassSettings& cls, std::string& err);

int do_cls_cmd(int argc, char** argv);
int do_ucl_cmd(int argc, char** argv);
int do_xcl_cmd(int argc, char** argv);
int do_lcl_cmd(int argc, char** argv);
