// Copies of the documents of the request exchange, kept for inspection.
//
// The copies go to the directory "zem-clnt.sav" under the temporary
// directory, which is kept private to its owner: it is created with mode 0700,
// and a directory that is a symbolic link, not a directory, or owned by
// another user is not written to. Each copy is created afresh with mode 0600,
// never through a symbolic link.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "xml/xd.h"

// The trace directory's name under the temporary directory.
inline constexpr const char* ADM_TRACE_DIR = "zem-clnt.sav";

// The base name of the copies of one request: "adm-%05d-%02d" with the
// session id and the request's reference number.
std::string adm_trace_name(int32_t sessionid, int32_t reference);

// Saves doc as <temporary directory>/zem-clnt.sav/<adm_trace_name>.<ext>.
// With files set, file nodes carry the file's contents (base64, as on the
// wire); otherwise only their paths. A password item of the document is
// written as "*". An earlier copy of the same name is replaced only when it
// is a regular file of the caller's own. Returns 0, or -1 with the reason in
// err; a failure never touches anything outside the trace directory.
int adm_trace_save(int32_t sessionid, int32_t reference, std::string_view ext, XdNode* doc,
                   bool files, std::string& err);
