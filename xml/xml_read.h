// Reading an XML document from a byte source into a document tree.
//
// The reader asks its source for pieces of up to 1,024 bytes and parses each
// at once, so memory does not grow with the document except for the tree.
// Header lines ended by an empty line may precede the document; the document
// ends with the end tag of its top-level element, after which nothing more is
// read, so a peer need not close the connection. Files embedded in the
// document are stored in a directory as they arrive; data blocks are decoded
// into their items.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>

#include "xml/xd.h"

// A byte source: fills buf with up to buf.size() bytes and returns their
// count, 0 at the end of the stream, or -1 on failure (with a message in err
// when it has one).
using XmlReadFn = std::function<long(std::span<char> buf, std::string& err)>;

// Called with the first child of the top-level element each time a direct
// child of it that has elements of its own is complete. Returning 0 frees the
// children read so far; any other value keeps them.
using XmlEntryFn = std::function<int(XdNode* first)>;

// The size of one read.
constexpr std::size_t XML_READ_SIZE = 1024;
// The largest data block a document may announce ("content-length").
constexpr std::size_t XML_MAX_DATA = 64u << 20;
// The deepest nesting of elements a document may have.
constexpr int XML_MAX_DEPTH = 256;

// Reads one document and returns its first top-level node, or null with a
// message in errbuf (emptied first). An empty top-level element gives null
// and no message. Received files are stored in dir ("" means "."), under the
// sender's base name, or under base-N.ext when base is given; an existing
// name is never overwritten (a unique name is chosen instead). The caller
// owns the tree (xd_free_list) and the files.
XdNode* xml_get(const XmlReadFn& read, const std::string& dir, const std::string& base,
                std::string& errbuf);
// The same, calling `entry` for each completed entry of the top-level element.
XdNode* xml_get_cb(const XmlReadFn& read, const std::string& dir, const std::string& base,
                   const XmlEntryFn& entry, std::string& errbuf);

// A source reading from a block of memory in pieces; for tests and tools.
XmlReadFn xml_memory_source(std::string_view text);
