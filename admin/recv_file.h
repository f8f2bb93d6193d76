// Files that the server hands back (file -r, image, resource -g): which of
// them may be taken, under what name they may be written in the current
// directory, and how they get there.
//
// A file arrives embedded in the response and the exchange stores it in its
// private receive directory (adm_recv_dir()); the response names it by that
// local path. Only such a file is ever moved: a path the server merely names
// as text is somebody's local file and is never touched. A name that comes
// from the server is reduced to its base name, so that it lands in the
// current directory and nowhere else.
#pragma once

#include <string>
#include <string_view>

#include "admin/session.h"
#include "object/tqx.h"

// The name under which a file the server names is written in the current
// directory: the base name of `name` (the text after the last "/" or "\").
// Empty, meaning refused, when name is absolute, holds a control character,
// or its base name is empty, "." or "..".
std::string adm_local_name(std::string_view name);

// The text of a name as a message shows it: control characters as "?", so
// that a hostile name cannot drive the terminal.
std::string adm_shown_name(std::string_view name);

// Moves the file `from` to `to`, replacing what `to` names: by renaming, or,
// across file systems, by copying to a new file beside `to` that is then
// renamed over it, after which `from` is removed. 0, or -1 with the reason in
// err; `to` is then as it was and `from` stays.
int adm_move_file(const std::string& from, const std::string& to, std::string& err);

// The local path of the file that `obj` (the file object of a response)
// carries in its `pathname`, provided that the file arrived embedded in that
// response. Otherwise prints why it cannot be taken ("<prog>: no file received
// from the server", or "<prog>: server named file <path> without sending it")
// and returns "".
std::string adm_received_path(const AdmSession& s, const TqxObj* obj);

// Prints "<prog>: unsafe file name <name>" for a name adm_local_name refuses.
// Returns 1.
int adm_unsafe_name(const AdmSession& s, std::string_view name);
