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

// Called with each completed entry of a list inside the document: a group
// whose parent is reached from the top-level element by the path of
// XmlEntries. Returning 0 takes the entry: the reader unlinks and frees it,
// and it no longer counts against the memory limit. Any other value leaves it
// in the tree.
using XmlItemFn = std::function<int(XdNode* entry)>;

// Where the entries handed on while reading lie, and who takes them.
struct XmlEntries {
  // Dotted element names below the top-level element ("objptr.obj-list"),
  // compared without regard to case.
  std::string_view path;
  XmlItemFn take;
};

// The size of one read.
constexpr std::size_t XML_READ_SIZE = 1024;
// The largest data block a document may announce ("content-length").
constexpr std::size_t XML_MAX_DATA = 64u << 20;
// The longest piece of markup (a tag with its attributes, a comment, a
// declaration) a document may have; a document of this protocol has none
// longer than a few hundred bytes.
constexpr std::size_t XML_MAX_MARKUP = 64u << 10;
// The deepest nesting of elements a document may have.
constexpr int XML_MAX_DEPTH = 256;

// Bounds on what reading one document may cost; 0 means no bound.
struct XmlReadLimits {
  // Bytes held in memory while the document is read: the tree (nodes,
  // attributes, data blocks; entries freed by the entry callback no longer
  // count) and the parser's own buffers. Past it the reading fails with
  // "document exceeds the memory limit of N bytes".
  std::size_t max_memory = 0;
  // Bytes of the files received with the document, all together. Past it the
  // reading fails with "received files exceed the limit of N bytes".
  std::size_t max_files = 0;
};

// Reads one document and returns its first top-level node, or null with a
// message in errbuf (emptied first). What the reader ignores (text between
// elements, "ascii13" elements, comments, processing instructions) is never
// kept; a document that declares entities is refused ("entity declarations
// are not accepted"), as no document of this protocol has any, and so is one
// with markup longer than XML_MAX_MARKUP ("markup longer than N bytes"). When reading
// fails, the files received so far are deleted again. An empty top-level element gives null
// and no message. Received files are stored in dir ("" means "."), under the
// sender's base name, or under base-N.ext when base is given; an existing
// name is never overwritten (a unique name is chosen instead). The caller
// owns the tree (xd_free_list) and the files.
XdNode* xml_get(const XmlReadFn& read, const std::string& dir, const std::string& base,
                std::string& errbuf);
// The same, calling `entry` for each completed entry of the top-level element.
XdNode* xml_get_cb(const XmlReadFn& read, const std::string& dir, const std::string& base,
                   const XmlEntryFn& entry, std::string& errbuf);
// The same within `limits`; `entry` may be empty.
XdNode* xml_get_limited(const XmlReadFn& read, const std::string& dir, const std::string& base,
                        const XmlEntryFn& entry, const XmlReadLimits& limits, std::string& errbuf);

// Gives the directory for received files ("" means "."). Called once, when
// the first file of a document arrives, so that a directory made for them is
// made only for a document that carries one.
using XmlDirFn = std::function<std::string()>;
// xml_get_limited with the directory asked for on the first file.
XdNode* xml_get_into(const XmlReadFn& read, const XmlDirFn& dir, const std::string& base,
                     const XmlEntryFn& entry, const XmlReadLimits& limits, std::string& errbuf);
// xml_get_into, handing each completed entry that `entries` describes to its
// taker as soon as it is read, so that a long list need not be held whole.
XdNode* xml_get_entries(const XmlReadFn& read, const XmlDirFn& dir, const std::string& base,
                        const XmlEntries& entries, const XmlReadLimits& limits, std::string& errbuf);

// A source reading from a block of memory in pieces; for tests and tools.
XmlReadFn xml_memory_source(std::string_view text);
