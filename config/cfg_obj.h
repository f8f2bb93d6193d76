// Configuration objects: single entries of an INI file addressed by obj-ini
// objects (objname = section, instname = instance, cfgname = entry,
// cfgdata = value, cfgtype = which file).
//
// Each function clears err first and leaves a one-line message there when it
// fails. Changing functions rewrite the whole file (comments are not kept),
// and refuse to do so, leaving the file untouched, when the file exists but
// could not be read to its end: an unreadable file or a line that is not INI
// syntax would otherwise lose what follows it.
#pragma once

#include <string>
#include <string_view>

#include "config/ini.h"
#include "object/tqx.h"

// A bag of new obj-ini objects, one per entry of the file in table order,
// with cfgdata the value (else the default value) and cfgtype set to cfgtype.
// A missing file gives the empty bag (null). A value too long for cfgdata
// leaves that object's cfgdata empty and a message in err.
TqxPtr cfg_obj_lst(const std::string& path, std::string_view cfgtype, std::string& err);

// A new obj-ini for the entry that obj names, with cfgdata filled in and
// cfgtype copied; null without message when the entry does not exist.
// Messages: "NULL object", "NULL object name", "NULL entry name",
// "This object does not exist: <section>", "No memory".
TqxPtr cfg_obj_get(const std::string& path, const TqxObj* obj, std::string& err);

// Sets the entry obj names to its cfgdata and rewrites the file. An empty
// cfgdata stores an empty value (written key=""): an obj-ini cannot tell an
// empty value from none, and removing is cfg_obj_del's work. 0, or -1 with "NULL object", "NULL object name",
// "NULL entry name" or "Cannot save ini entry: <reason>".
int cfg_obj_set(const std::string& path, const TqxObj* obj, std::string& err);

// As cfg_obj_set, but when the entry already exists nothing is written and
// the result is 1.
int cfg_obj_chk(const std::string& path, const TqxObj* obj, std::string& err);

// With cfgname, removes that entry; without, the whole section (every
// instance when instname is empty); then rewrites the file. 0 when saved,
// 1 (nothing written) when the section or entry does not exist, -1 with
// "NULL object", "NULL object name" or "Cannot save ini table: <reason>".
int cfg_obj_del(const std::string& path, const TqxObj* obj, std::string& err);

// Writes a bag of obj-ini objects into the file: with merge non-zero the
// objects are set into the file's table, otherwise the file is rebuilt from
// the objects alone. An empty cfgdata is kept as an empty value. 0, or -1 with
// "Cannot save ini file: <reason>".
int cfg_obj_sav(const std::string& path, const TqxObj* list, int merge, std::string& err);

// The entries of tbl as a bag of new obj-ini objects (see cfg_obj_lst).
TqxPtr cfg_obj_cfg_to_ini(const CfgTbl& tbl, std::string_view cfgtype, std::string& err);

// Sets every obj-ini of the bag into tbl (objects without section or entry
// name are skipped); an empty cfgdata becomes an empty value.
void cfg_obj_ini_to_cfg(const TqxObj* list, CfgTbl& tbl);
