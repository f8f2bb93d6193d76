// The stores of the simulated server that hold files: attachments, overlays
// and images per user and system-wide (the file and folder operations), the
// received fax images of the users (the image operations) and the files of
// the file-backed resource lists (the resource operations).
//
// The indexes live in the state (stores, folders, faxes); the files
// themselves lie under the installation where the directory layout puts
// them. A request carries a file embedded; the server reads it into a
// directory of that request under the installation's temporary directory,
// and takes it from there and from nowhere else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/cm_text.h"
#include "sim/handlers.h"
#include "sim/state.h"

// Fails the reply unless the caller is an administrator. False after failing.
bool sim_need_admin(const SimState& st, SimReply& reply);

// The user a request acts for: `given`, or the caller when it is empty, as
// the user collection spells it. Callers act for themselves; acting for
// another user takes an administrator. "" after failing the reply ("No user
// specified", "User <name> does not exist", "Permission denied: <caller>
// cannot act for <user>").
std::string sim_acting_user(const SimState& st, const std::string& given, SimReply& reply);

// True for a name that can be a file of a store: not empty, not beginning
// with ".", without "/", "\" or control characters, below max characters.
bool sim_plain_name(std::string_view name, std::size_t max = 32);

// The local path of the file that `path` names, provided that it arrived
// embedded in the request being served: a regular file in a directory of
// that request under the installation's temporary directory. "" after
// failing the reply ("No file supplied", or "File <path> was not sent with
// the request").
std::string sim_upload(const SimState& st, std::string_view path, SimReply& reply);

// Writes bytes into the file at path, replacing what it held. 0, or -1 with
// a message in err.
int sim_write_file(const std::string& path, std::string_view bytes, std::string& err);

// Copies from to to, which is replaced only once the copy is complete. 0, or
// -1 with a message in err.
int sim_copy_file(const std::string& from, const std::string& to, std::string& err);

// The size of a file in bytes, or -1.
int32_t sim_file_size(const std::string& path);

// The first line of a file, without its line end and below 256 characters;
// "" when there is none.
std::string sim_first_line(const std::string& path);

// The file of a received fax (obj-faxinfo: clientid, filename, rcvarch): in
// the user's directory, or in its archive. "" when the user id or the name
// cannot be a path.
std::string sim_fax_path(const SimState& st, const TqxObj* info);

// Where a file-backed resource list keeps its files: a directory of the
// installation, and what the names of its files begin and end with.
struct SimResDir {
  int32_t code;                 // the list code (enm-resource-type)
  std::string (*dir)(CmText);   // the directory, from the installation's
  const char* prefix;
  const char* suffix;
};

// The files of a file-backed resource list; null for another list.
const SimResDir* sim_res_dir(int32_t code);

// True when name can be a file of that list: a plain name with its prefix
// and suffix.
bool sim_res_file_name(const SimResDir& d, std::string_view name);

// A path below the installation relative to it ("lib/attach"); "" when the
// path does not lie below it.
std::string sim_rel_path(const SimState& st, const std::string& path);

// Lays out the stores of an installation from its state: the directories,
// a file for every entry of the sample indexes and the sample files of the
// file-backed resource lists. 0, or -1 with a message in err.
int sim_stores_init(const SimState& st, std::string& err);
