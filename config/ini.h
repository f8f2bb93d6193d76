// INI files of sections and entries: tables that mirror a file, and
// rewriting a file from a table.
//
// Section, instance and entry names compare without regard to case and are
// cut to CFG_NAMELEN characters. The section name "TELQOR" is the section
// "COMMON": it is stored, found and written as "COMMON".
#pragma once

#include <cstdint>
#include <cstdio>
#include <list>
#include <optional>
#include <string>
#include <string_view>

// Longest section, instance or entry name.
inline constexpr std::size_t CFG_NAMELEN = 23;
// Longest line of an INI file, without its line end.
inline constexpr std::size_t CFG_LINELEN = 1048;
// The largest INI file read unless the program sets another limit.
inline constexpr std::size_t CFG_MAX_FILE_SIZE = std::size_t{16} << 20;

// The size limit of INI files in force: a larger file is not read.
std::size_t cfg_max_file_size();
// Sets it (0 restores CFG_MAX_FILE_SIZE).
void cfg_set_max_file_size(std::size_t bytes);

// One entry of a section or of a merged list.
struct CfgEnt {
  std::string name;
  std::optional<std::string> value;
  std::optional<std::string> deflt;  // merged lists only: value from a section without instance
};

// Entries in file order (tables) or newest first (merged lists).
using CfgList = std::list<CfgEnt>;

// One section of a table.
struct CfgSection {
  std::string name;
  std::string instance;  // empty for none
  CfgList entries;
};

// The sections of a file in file order.
using CfgTbl = std::list<CfgSection>;

// How reading a file ended.
enum class CfgReadEnd {
  complete,    // the whole file was read
  missing,     // there is no file
  unreadable,  // the file exists but could not be opened or read
  stopped,     // reading stopped at a line that is not INI syntax
};

struct CfgReadResult {
  CfgReadEnd end = CfgReadEnd::complete;
  int line = 0;   // stopped: the number of the offending line
  int error = 0;  // unreadable: the system error number
};

// Reads the file at path into tbl (which it replaces) and tells how reading
// ended. Whatever ends the reading, tbl holds what was read up to there.
//
// Only a regular file is read: it is opened without blocking and checked
// before anything is read, so that a FIFO, a device or a directory (also
// behind a link) is unreadable (EISDIR for a directory, EINVAL otherwise) and
// gives an empty table, as a missing file does. A file larger than
// cfg_max_file_size() is unreadable with EFBIG and gives an empty table too.
// Reading takes time in proportion to the file, however many sections and
// entries it has.
CfgReadResult cfg_read_tbl(const std::string& path, CfgTbl& tbl);

// As cfg_read_tbl, from an open stream (never "missing"). A line is held in
// at most CFG_LINELEN + 1 bytes: a longer line ends the reading (stopped)
// without the rest of it being kept, and more than cfg_max_file_size() bytes
// make the stream unreadable (EFBIG).
CfgReadResult cfg_read_stream(std::FILE* in, CfgTbl& tbl);

// The table of the file at path; empty for a missing or unreadable file.
CfgTbl cfg_load_tbl(const std::string& path);

// Writes the sections that have entries, in table order, to path ("-" means
// standard output). The file is replaced atomically: a new file is written
// beside it (mode of the old file, owner of the directory where the system
// allows), flushed to disk and renamed over it; missing parent directories
// are created with mode 0775. Values that would not read back unchanged
// (leading or trailing blanks, enclosing quotes, a leading "!") are written
// quoted or escaped. 0, or -1 with a one-line reason in err (the system's
// error text, or why the table cannot be written) and the old file untouched.
int cfg_save_tbl(const CfgTbl& tbl, const std::string& path, std::string& err);

// The text cfg_save_tbl writes, or nothing with the reason in err when the
// table holds a name or value that would not read back (a line break, "=" in
// an entry name, "]" or ":" in a section name, a line over CFG_LINELEN).
std::optional<std::string> cfg_format_tbl(const CfgTbl& tbl, std::string& err);

// The section with that name and instance (empty for none), or null.
CfgSection* cfg_find_obj(CfgTbl& tbl, std::string_view name, std::string_view instance);
const CfgSection* cfg_find_obj(const CfgTbl& tbl, std::string_view name, std::string_view instance);

// The section with that name and instance, appended when it is not there.
CfgSection& cfg_add_obj(CfgTbl& tbl, std::string_view name, std::string_view instance);

// The entry of that name in the section, or null.
CfgEnt* cfg_find_ent(CfgSection& section, std::string_view name);
const CfgEnt* cfg_find_ent(const CfgSection& section, std::string_view name);

// Sets an entry of the section: an existing entry gets the new value, a new
// one is appended at the end; with no value the entry is removed. Returns 0.
int cfg_add_ent(CfgSection& section, std::string_view name, std::optional<std::string_view> value);

// cfg_add_obj and then cfg_add_ent; returns the table.
CfgTbl& cfg_add_entry(CfgTbl& tbl, std::string_view name, std::string_view instance, std::string_view entry,
                      std::optional<std::string_view> value);

// Removes every section of that name and, when instance is non-empty, that
// instance; with an empty instance every instance of the name goes. Returns
// the table.
CfgTbl& cfg_del_object(CfgTbl& tbl, std::string_view name, std::string_view instance);
