// The class command and its preset forms upd-class, del-class and list-class:
// add devices to classes and remove them, update, delete and show classes.
#pragma once

#include <cstdint>
#include <string>

#include "admin/options.h"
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

// The options of the class command.
extern const AdmOptions<ClassSettings> cls_options;

// The obj-qstat sent to add and update a class: qname, qdesc, accepting,
// sending and dfltdest. Null with the message when it cannot be built.
TqxPtr cls_build_qstat(const ClassSettings& cls, std::string& err);
// The obj-class sent to remove a device: qname and dname. Null with the
// message when it cannot be built.
TqxPtr cls_build_member(const ClassSettings& cls, std::string& err);
