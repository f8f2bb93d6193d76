// The field descriptions of the server's tables, as Adm_Dbs_Fields serves
// them: for each table, its fields with their tag names and descriptions.
// The type and length of each field come from the object type's field table.
#pragma once

#include <span>
#include <string_view>

#include "object/tqx.h"

struct SimDbField {
  const char* field;  // the object's field (tgfield)
  const char* tag;    // the tag name users type (tgname)
  const char* desc;   // the description (tgdesc)
};

struct SimDbTable {
  const char* name;     // the table name the client asks for
  const char* objtype;  // the object type of its records
  std::span<const SimDbField> fields;
};

// The table of that name (ignoring case), or null.
const SimDbTable* sim_find_db_table(std::string_view name);

// The field list of the table: a bag of obj-dbfld, one per field in table
// order, with tag name, description, type and length.
TqxPtr sim_db_fields(const SimDbTable& table);
