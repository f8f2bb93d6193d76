// The file and folder commands: attachments, overlays and images stored on
// the server, per user or system-wide, and the folders that group stored
// attachments. Also the pieces the image and resource commands share with
// them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "admin/options.h"
#include "object/tqx.h"

// What the options of one file command gave. Texts are borrowed from the
// argument vector; null means not given.
struct FileSettings {
  int action = -1;                     // 'a', 'u', 'x', 'r' or 'l'; the last one given
  const char* desc = nullptr;          // -d
  const char* ftype = nullptr;         // -F
  const char* alias = nullptr;         // -n
  const char* output = nullptr;        // -o
  const char* user = nullptr;          // -U
  const char* archive = "attachment";  // -t
};

// What the options of one folder command gave.
struct FolderSettings {
  int action = -1;                     // 'a', 'u', 'x' or 'l'
  const char* desc = nullptr;          // -d
  const char* user = nullptr;          // -U
  const char* archive = "attachment";  // -t
};

extern const AdmOptions<FileSettings> fil_options;
extern const AdmOptions<FolderSettings> fld_options;

// True when the caller of the session context is the fax administrator: its
// clientid equals the administrator's name, ignoring case.
bool adm_caller_is_admin(const TqxObj* context);

// The folder type (enm-fld-type) of an archive type ("attachment",
// "overlay" or "image", ignoring case) for the administrator (the system's
// store) or another user (the user's own); -1 for another archive type.
int32_t fil_folder_type(std::string_view archive, bool admin);

// True when path names a regular file (symbolic links followed).
bool adm_regular_file(const char* path);

// The obj-file of an upload: pathname, filetype and filedesc. Null with the
// message ("<field> too long") when one does not fit.
TqxPtr fil_build_file(const char* path, const char* ftype, const char* desc, std::string& err);

// The obj-folder of folder -a and -u: fldrname, fldrdesc and one obj-file
// with falias per file alias, in order, in fldrfiles (none: no list). Null
// with the message when a text does not fit.
TqxPtr fld_build_folder(const char* name, const char* desc, char* const* aliases, int count, std::string& err);

// Prints one line "<first>\t<second>" per entry of a listing (a bag, or a
// single object), an unset field printed as "".
void adm_print_pairs(const TqxObj* entries, const char* first, const char* second);
