// Merged settings lists: the sections of INI files that apply to one program,
// flattened into one list of entries with typed fetches and defaults.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "config/ini.h"

// Merges the file at path into list: section COMMON as default values; when
// program is non-empty, [program] as default values and, when instance is
// also non-empty, [program:instance] as values. Entries new to the list go to
// its front. Returns the list, so that several files can be merged in turn.
CfgList& cfg_load(CfgList& list, const std::string& path, std::string_view program, std::string_view instance);

// The entry of that name, or null.
CfgEnt* cfg_find_attr(CfgList& list, std::string_view name);
const CfgEnt* cfg_find_attr(const CfgList& list, std::string_view name);

// For every section of tbl that has the entry, one entry named after the
// section holding a copy of the entry's value.
CfgList cfg_find_attrs(const CfgTbl& tbl, std::string_view name);

// The effective value (the value, else the default value), or null.
const std::string* cfg_fetch_attr(const CfgList& list, std::string_view name);

// Typed fetches: dflt when the entry has no effective value.
std::string cfg_fetch_str(const CfgList& list, std::string_view name, std::string_view dflt);
// Copies the effective value into buf when there is one; returns buf.
std::string& cfg_fetch_buf(const CfgList& list, std::string_view name, std::string& buf);
// Decimal conversion (optional sign, digits up to the first other character).
int cfg_fetch_int(const CfgList& list, std::string_view name, int dflt);
int64_t cfg_fetch_long(const CfgList& list, std::string_view name, int64_t dflt);
// Decimal digits with an optional suffix k/K, m/M or g/G.
int64_t cfg_fetch_size(const CfgList& list, std::string_view name, int64_t dflt);
// A number when the value begins with a digit; 1 for y/Y/t/T... or "on";
// 0 for n/N/f/F... or "off"; dflt for anything else.
int cfg_fetch_bool(const CfgList& list, std::string_view name, int dflt);

// Replace the value (default value) with a copy of text without a leading
// "!"; no text clears it. 1 when an old value was replaced, else 0.
int cfg_set_attrval(CfgEnt& entry, std::optional<std::string_view> text);
int cfg_set_deflval(CfgEnt& entry, std::optional<std::string_view> text);
