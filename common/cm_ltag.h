// Local tags: a bag of obj-localtag entries (tagname, tagvalue), names
// compared without regard to case.
#pragma once

#include <string_view>

#include "common/cm_text.h"
#include "object/tqx.h"

// Sets the value of the entry named name, or appends a new entry, and returns
// the bag. Nothing happens for an empty name, or for an empty value unless
// flag is set (then the empty value is stored). A name or value too long for
// the entry leaves the bag as it was.
TqxObj* cm_ltag_add(TqxObj* bag, CmText name, CmText value, bool flag);

// The value of the entry named name ("" for an empty value), or null when
// there is none. The text belongs to the entry.
const char* cm_ltag_get(const TqxObj* bag, CmText name);

// Frees the first entry named name and returns the bag without it.
TqxObj* cm_ltag_del(TqxObj* bag, CmText name);
