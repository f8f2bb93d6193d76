// The resource command: the server's named lists (cover tags, file types,
// queues, groups, fonts, routing rules ...), read, the modifiable ones
// maintained, and the file-backed ones moved to and from the server.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "admin/options.h"

// One resource type: the name typed after -t, the list code sent to the
// server, the sub-key sent when -t gives none (null: none), the help level
// that lists it, its description, and whether its entries can be changed
// and whether it is kept in files.
struct ResType {
  const char* name;
  int32_t code;
  const char* subkey;
  int level;
  const char* desc;
  bool modifiable;
  bool file;
};

// The resource types, in the order the usage lists them.
std::span<const ResType> res_types();

// The type of that name, ignoring case; null when there is none.
const ResType* res_find_type(std::string_view name);

struct ResSettings {
  int action = -1;             // 'a', 'u', 'x', 'r', 'l', 'p' or 'g'; the last one given
  const char* file = nullptr;  // -p or -g
  const char* type = nullptr;  // -t type[:sub-key]
};

extern const AdmOptions<ResSettings> res_options;
