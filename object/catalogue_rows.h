// Helpers for writing the field tables of the catalogue.
#pragma once

#include "object/qx_def.h"

// A row that keeps its length, element type and alias but has no storage of
// its own: the type's get and set hooks serve it.
constexpr QxRow hooked(QxRow row) {
  row.nostore = true;
  return row;
}
