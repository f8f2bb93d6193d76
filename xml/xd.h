// The XML document tree: groups, items and files, with attributes.
//
// A group is an element with element children, an item an element with a text
// value or a block of raw bytes, a file an element whose content is a local
// file. Siblings are doubly linked; a document is referred to by its first
// top-level node. Names are below 32 characters, values below 256; every
// constructor and setter refuses longer text instead of cutting it.
//
// Nodes are compact, since a long listing holds millions of them: the name and
// value live in the node's own allocation, and the rarely used parts
// (attributes, data block, sender's file name, encoding) in a separate record
// made on demand. The reader allocates its nodes from an arena (XdArena);
// such nodes are freed like any other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

constexpr std::size_t XD_NAME_MAX = 32;   // names are shorter than this
constexpr std::size_t XD_VALUE_MAX = 256; // values are shorter than this

enum XdKind : uint8_t {
  XD_NEW = 0,    // being read, not yet classified
  XD_GROUP = 1,
  XD_ITEM = 2,
  XD_FILE = 3,
};

struct XdAttr {
  XdAttr* prev = nullptr;
  XdAttr* next = nullptr;
  std::string name;
  std::string value;
};

struct XdExtra;

struct XdNode {
  XdNode* prev = nullptr;
  XdNode* next = nullptr;
  XdNode* parent = nullptr;
  XdNode* child = nullptr;

 private:
  XdExtra* extra_ = nullptr;  // declared here to keep the node small

 public:
  XdKind kind = XD_NEW;

  // The first attribute, or null. The node owns its attributes.
  XdAttr* attrs() const;
  void set_attrs(XdAttr* first);

  // The element name and the value (item text, file path or a group's text
  // line), NUL-terminated; the value is "" when there is none.
  const char* name() const { return text(); }
  const char* value() const { return text() + namelen_ + 1; }
  std::size_t value_size() const { return valuelen_; }
  // Replace the name or the value. 0, or -1 (nothing changed) when the name is
  // empty or 32 characters or more, or the value 256 characters or more.
  int set_name(std::string_view name);
  int set_value(std::string_view value);

  // The owned data block of an item carrying raw bytes, or null.
  const unsigned char* data() const;
  std::size_t data_size() const;
  bool has_data() const;
  // Hands the data block (allocated with malloc) to the caller and clears it.
  unsigned char* release_data();
  // Takes over a block allocated with malloc.
  void adopt_data(unsigned char* block, std::size_t size);

  // The file name the sender gave for a received file, or "".
  const char* source() const;
  int set_source(std::string_view source);
  // The document's character encoding: "UTF-8" unless the reader recorded
  // another on the first node of a document.
  const char* encoding() const;
  void set_encoding(const char* static_name);

 private:
  friend XdNode* xd_place(void*, std::string_view, std::string_view, std::size_t);
  friend XdNode* xd_free(XdNode*);
  friend class XdArena;
  char* text() const;
  int set_text(std::string_view name, std::string_view value);
  XdExtra& extra();

  bool in_arena_ = false;
  uint8_t namelen_ = 0;
  uint16_t valuelen_ = 0;
  uint16_t cap_ = 0;  // bytes of text storage behind the node
};

// Allocates nodes in blocks of 64 KiB for a reader that makes many at once.
// A block is released when the arena and every node in it are gone.
class XdArena {
 public:
  XdArena() = default;
  XdArena(const XdArena&) = delete;
  XdArena& operator=(const XdArena&) = delete;
  ~XdArena();
  // As xd_new_node, with the node in the arena.
  XdNode* new_node(XdKind kind, std::string_view name, std::string_view value);

 private:
  char* block_ = nullptr;
  std::size_t used_ = 0;
};

// Constructors; each returns null and allocates nothing when an argument is
// refused.
// An empty node of kind XD_NEW.
XdNode* xd_new();
// A node of the given kind, name and value (either may be empty); refused when
// the name or the value is too long.
XdNode* xd_new_node(XdKind kind, std::string_view name, std::string_view value);
// A group; refused for an empty name or one of 32 characters or more.
XdNode* xd_new_grp(std::string_view name);
// An item holding value; refused for an empty or too long name or value.
XdNode* xd_new_item(std::string_view name, std::string_view value);
// A file node whose value is the local path; refused like xd_new_item.
XdNode* xd_new_file(std::string_view name, std::string_view path);
// An item owning a copy of the bytes, with the attributes
// "content-transfer-encoding"="base64" and "content-length"=size.
XdNode* xd_new_ddat(std::string_view name, std::span<const unsigned char> data);

// Links the chain `nodes` after the last sibling of `first`; returns `first`,
// or `nodes` when `first` is null.
XdNode* xd_append(XdNode* first, XdNode* nodes);
// Appends node to the children of group and makes group its parent. Returns
// group (null if group is null; group unchanged if node is null).
XdNode* xd_add_item(XdNode* group, XdNode* node);
// Adds an attribute at the end of the node's list. 0, or -1 when the name is
// empty or 32 characters or more or the value 256 characters or more.
int xd_add_attr(XdNode* node, std::string_view name, std::string_view value);
// The number of siblings from first to the end.
int xd_count(const XdNode* first);

// Lookups; names compare without regard to case.
// The value of the node's first attribute of that name, else dflt.
const char* xd_get_attr(const XdNode* node, std::string_view name, const char* dflt);
// The first node from first along the next links with that name.
XdNode* xd_find_next(XdNode* first, std::string_view name);
// The first node with that name from node down along first-child links.
XdNode* xd_find_down(XdNode* node, std::string_view name);
// Depth-first search in document order over first, its siblings and all
// their descendants.
XdNode* xd_find(XdNode* first, std::string_view name);
// The node reached from node's children by a dotted path of names ("a.b.c"),
// or null for an empty path, a missing component or one of 32 characters or more.
XdNode* xd_find_patt(XdNode* node, std::string_view path);
// The value of the first sibling from first named elem (any name when elem is
// empty) that has the attribute attr equal to value; else dflt.
const char* xd_find_attr(const XdNode* first, std::string_view elem, std::string_view attr,
                         std::string_view value, const char* dflt);

// Frees the node, its attributes and its data block, not its children or
// siblings. Returns null.
XdNode* xd_free(XdNode* node);
// Frees first, its following siblings and all their descendants. Returns null.
XdNode* xd_free_list(XdNode* first);

// Owns a document: frees it with xd_free_list.
struct XdListDeleter {
  void operator()(XdNode* n) const { xd_free_list(n); }
};
using XdPtr = std::unique_ptr<XdNode, XdListDeleter>;
