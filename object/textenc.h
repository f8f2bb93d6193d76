// The text encoding of the decompose and compose stream: embedded files as
// sections of printable 6-bit lines, and the line codec itself.
//
// An encoded line is one character holding the byte count plus 32, then each
// group of three bytes (the last filled with zero bytes) as four characters of
// six bits each, most significant first, plus 32. The empty line, a single
// blank, ends a file.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "object/qx_def.h"

// Bytes per line of an embedded file.
constexpr std::size_t QX_LINE_BYTES = 45;
// The most bytes one encoded line can carry.
constexpr std::size_t QX_LINE_MAX_BYTES = 63;
// Room for the longest encoded line and its NUL.
constexpr std::size_t QX_LINE_BUFSZ = 1 + 4 * (QX_LINE_MAX_BYTES / 3) + 1;

// Encodes the bytes (at most 63) as one NUL-terminated line in out. The
// line's length (at least 1), or -1 when there are too many bytes or out is
// too small.
int qx_encode_str(std::span<const unsigned char> bytes, std::span<char> out);

// Decodes one line into out: the byte count (0 for the empty line), or -1
// when the line is shorter than its count says or out is too small.
int qx_decode_str(const char* line, std::span<unsigned char> out);

// Sends the file at path ("-" for standard input) as a section: "filebeg"
// with name (path when name is null or empty; "stdin" for standard input),
// one "filedata" line per 45 bytes, the empty line, "fileend". 0, or -1 when
// the file cannot be read or the callback returns non-zero.
int qx_encode(QxDecompFn callback, void* ctx, const char* path, const char* name);

// Reads a file section from the reader into a new file in dir, named by the
// base name of the "filebeg" value. The file is created exclusively (never
// replacing or following anything already there) with mode 0600; a name that
// is empty, "." or "..", or holds control characters is refused. Returns
// path_out holding the local path, or null with a one-line message in err;
// on failure a file it created is removed. Input that does not make a whole
// section (another pair where "filebeg", "filedata" or "fileend" belongs, a
// data line shorter than its byte count, the end of the input) is refused
// there: nothing after the offending pair is read.
char* qx_decode(QxReadFn reader, void* ctx, const char* dir, char* path_out,
                std::size_t path_size, std::string& err);
char* qx_decode(QxReadFn reader, void* ctx, const char* dir, char* path_out,
                std::size_t path_size);

// Handles a received path value during compose, in place in path (of
// path_size bytes): nothing without dir; "*" reads the file section that
// follows into dir and puts its local path into path; a value whose
// directory part is "$NETSPOOL" becomes dir joined with its base name.
// 0, or -1 with a message in err.
int qx_compose_file(QxReadFn reader, void* ctx, const char* dir, char* path,
                    std::size_t path_size, std::string& err);
int qx_compose_file(QxReadFn reader, void* ctx, const char* dir, char* path,
                    std::size_t path_size);

// When value begins with "obj-", reads and drops the nested object that
// follows (until its "objbeg" and "objend" pairs balance). 0, or -1 with a
// message in err when the object does not begin with "objbeg" or the input
// ends inside it.
int qx_compose_skip(QxReadFn reader, void* ctx, const char* name, const char* value,
                    std::string& err);
int qx_compose_skip(QxReadFn reader, void* ctx, const char* name, const char* value);
