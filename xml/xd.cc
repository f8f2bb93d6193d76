/*
 * Builds, searches and frees tree nodes, each laid out as a node header followed directly by its
 * NUL-terminated name and value. Attributes, data block, source and encoding live in an XdExtra
 * record created on the first write to any of them. Nodes come either from operator new or from
 * XdArena, whose blocks are aligned to their size and carry a live count at their start. xd_free
 * finds an arena node's block by masking its address and releases the block once the count drops
 * to zero.
 */
#include "xml/xd.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <new>

// The rarely used parts of a node.
struct XdExtra {
  // Head of a doubly linked list whose entries are allocated with new and deleted by the
  // destructor.
  XdAttr* attrs = nullptr;
  unsigned char* data = nullptr;  // malloc'd, owned
  std::size_t size = 0;
  bool has_data = false;
  std::string source;
  // Points to static text; it is never freed.
  const char* encoding = "UTF-8";
  // Once non-empty, text() reads from here and the inline storage is no longer used, even if later
  // text would fit in it again.
  std::string spill;  // name and value once they outgrow the inline storage

  ~XdExtra() {
    std::free(data);
    while (attrs) {
      XdAttr* next = attrs->next;
      delete attrs;
      attrs = next;
    }
  }
};

namespace {

// Lengths are compared first, so strncasecmp never reads past the shorter view.
bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool name_ok(std::string_view name) { return !name.empty() && name.size() < XD_NAME_MAX; }

}  // namespace

namespace {

// Blocks are aligned to their size so that a node finds its block by masking
// its address. 32 KiB keeps the aligned allocation below the C library's
// threshold for mapping memory of its own, so freeing a large tree returns
// blocks to the heap instead of unmapping them one by one.
constexpr std::size_t kBlockSize = 32 * 1024;

// The head of an arena block: the nodes alive in it, plus one while the
// arena still fills it.
struct XdBlock {
  // Set to 1 when the arena takes the block; each node placed adds one, and each freed node, as
  // well as the arena moving on, subtracts one.
  std::size_t live;
};
constexpr std::size_t kBlockHead = 16;

// Header, both texts, their two NULs and any slack; e.g. name "a" and value "1" with no slack need
// 48 + 1 + 1 + 2 = 52 bytes.
std::size_t node_size(std::string_view name, std::string_view value, std::size_t slack) {
  return sizeof(XdNode) + name.size() + value.size() + 2 + slack;
}

// One emptied block is kept for the next document, so that reading one
// response after another does not map and unmap a block each time.
struct XdSpareBlock {
  char* block = nullptr;
  ~XdSpareBlock() { std::free(block); }
};
thread_local XdSpareBlock spare;

char* take_block() {
  char* block = spare.block;
  spare.block = nullptr;
  // Reuses this thread's spare block when one is kept, otherwise allocates a block aligned to its
  // own size; null when that allocation fails.
  return block ? block : static_cast<char*>(std::aligned_alloc(kBlockSize, kBlockSize));
}

void release_block(char* block) {
  auto* head = reinterpret_cast<XdBlock*>(block);
  // Only the last reference parks the block as the spare, or frees it when a spare is already
  // held.
  if (--head->live != 0) return;
  if (spare.block == nullptr) {
    spare.block = block;
  } else {
    std::free(block);
  }
}

}  // namespace

// Builds a node in mem, followed by its name and value.
XdNode* xd_place(void* mem, std::string_view name, std::string_view value, std::size_t slack) {
  XdNode* node = new (mem) XdNode;
  // cap_ includes the slack, so set_text can later use the padding in place; a node placed with 4
  // bytes of slack can grow its text by four bytes without spilling.
  node->cap_ = static_cast<uint16_t>(name.size() + value.size() + 2 + slack);
  char* t = reinterpret_cast<char*>(node + 1);
  std::memcpy(t, name.data(), name.size());
  t[name.size()] = '\0';
  std::memcpy(t + name.size() + 1, value.data(), value.size());
  t[name.size() + 1 + value.size()] = '\0';
  node->namelen_ = static_cast<uint8_t>(name.size());
  node->valuelen_ = static_cast<uint16_t>(value.size());
  return node;
}

// A member change that grows the header fails the build.
static_assert(sizeof(XdNode) == 48);

XdNode* xd_alloc(std::string_view name, std::string_view value, std::size_t slack) {
  void* mem = ::operator new(node_size(name, value, slack), std::nothrow);
  return mem ? xd_place(mem, name, value, slack) : nullptr;
}

XdArena::~XdArena() {
  if (block_ != nullptr) release_block(block_);
}

XdNode* XdArena::new_node(XdKind kind, std::string_view name, std::string_view value) {
  // The same limits as xd_new_node, checked before any block is touched.
  if (name.size() >= XD_NAME_MAX || value.size() >= XD_VALUE_MAX) return nullptr;
  // Rounded up to a multiple of 8 so the next node stays aligned; e.g. 52 bytes become 56, and the
  // extra 4 are handed to xd_place as slack.
  std::size_t size = (node_size(name, value, 0) + 7) & ~std::size_t{7};
  // The old block is released only after a new one is obtained, so a failed allocation leaves the
  // arena as it was.
  if (block_ == nullptr || used_ + size > kBlockSize) {
    char* block = take_block();
    if (block == nullptr) return nullptr;
    reinterpret_cast<XdBlock*>(block)->live = 1;
    if (block_ != nullptr) release_block(block_);
    block_ = block;
    used_ = kBlockHead;
  }
  XdNode* node = xd_place(block_ + used_, name, value, size - node_size(name, value, 0));
  // Makes xd_free return the node to its block instead of calling operator delete.
  node->in_arena_ = true;
  node->kind = kind;
  ++reinterpret_cast<XdBlock*>(block_)->live;
  used_ += size;
  return node;
}

XdAttr* XdNode::attrs() const { return extra_ ? extra_->attrs : nullptr; }

void XdNode::set_attrs(XdAttr* first) {
  // Clearing the attributes of a node that has no extra record creates none.
  if (first != nullptr || extra_ != nullptr) extra().attrs = first;
}

char* XdNode::text() const {
  if (extra_ != nullptr && !extra_->spill.empty()) return extra_->spill.data();
  return reinterpret_cast<char*>(const_cast<XdNode*>(this) + 1);
}

XdExtra& XdNode::extra() {
  if (extra_ == nullptr) extra_ = new XdExtra;
  return *extra_;
}

// The text is rewritten in place when it fits in cap_ and has never spilled, otherwise it goes to
// the spill string, which stays in use from then on. Always returns 0: callers check the limits,
// and buf holds the longest allowed name and value.
int XdNode::set_text(std::string_view name, std::string_view value) {
  // Copy first: name or value may point into the current text.
  char buf[XD_NAME_MAX + XD_VALUE_MAX + 2];
  std::memcpy(buf, name.data(), name.size());
  buf[name.size()] = '\0';
  std::memcpy(buf + name.size() + 1, value.data(), value.size());
  buf[name.size() + 1 + value.size()] = '\0';
  std::size_t need = name.size() + value.size() + 2;
  if (need <= cap_ && (extra_ == nullptr || extra_->spill.empty())) {
    std::memcpy(reinterpret_cast<char*>(this + 1), buf, need);
  } else {
    extra().spill.assign(buf, need);
  }
  namelen_ = static_cast<uint8_t>(name.size());
  valuelen_ = static_cast<uint16_t>(value.size());
  return 0;
}

int XdNode::set_name(std::string_view n) {
  if (!name_ok(n)) return -1;
  return set_text(n, std::string_view(value(), valuelen_));
}

int XdNode::set_value(std::string_view v) {
  if (v.size() >= XD_VALUE_MAX) return -1;
  return set_text(std::string_view(name(), namelen_), v);
}

const unsigned char* XdNode::data() const { return extra_ ? extra_->data : nullptr; }
std::size_t XdNode::data_size() const { return extra_ ? extra_->size : 0; }
bool XdNode::has_data() const { return extra_ != nullptr && extra_->has_data; }

// The malloc'd block passes to the caller, who must free it; the extra record itself remains.
unsigned char* XdNode::release_data() {
  if (extra_ == nullptr) return nullptr;
  unsigned char* d = extra_->data;
  extra_->data = nullptr;
  extra_->size = 0;
  extra_->has_data = false;
  return d;
}

// Any previous block is freed first; has_data is set even when block is null.
void XdNode::adopt_data(unsigned char* block, std::size_t size) {
  XdExtra& x = extra();
  std::free(x.data);
  x.data = block;
  x.size = size;
  x.has_data = true;
}

const char* XdNode::source() const { return extra_ ? extra_->source.c_str() : ""; }

int XdNode::set_source(std::string_view s) {
  if (s.size() >= XD_VALUE_MAX) return -1;
  extra().source.assign(s);
  return 0;
}

const char* XdNode::encoding() const { return extra_ ? extra_->encoding : "UTF-8"; }
// Only the pointer is stored, so the text must outlive the node.
void XdNode::set_encoding(const char* static_name) { extra().encoding = static_name; }

XdNode* xd_new() { return xd_alloc("", "", 0); }

XdNode* xd_new_node(XdKind kind, std::string_view name, std::string_view value) {
  if (name.size() >= XD_NAME_MAX || value.size() >= XD_VALUE_MAX) return nullptr;
  XdNode* n = xd_alloc(name, value, 0);
  if (n) n->kind = kind;
  return n;
}

XdNode* xd_new_grp(std::string_view name) {
  if (!name_ok(name)) return nullptr;
  XdNode* n = xd_alloc(name, "", 0);
  if (n) n->kind = XD_GROUP;
  return n;
}

XdNode* xd_new_item(std::string_view name, std::string_view value) {
  // Unlike xd_new_node, an item requires a non-empty value; file nodes go through the same checks.
  if (!name_ok(name) || value.empty() || value.size() >= XD_VALUE_MAX) return nullptr;
  XdNode* n = xd_alloc(name, value, 0);
  if (n) n->kind = XD_ITEM;
  return n;
}

XdNode* xd_new_file(std::string_view name, std::string_view path) {
  XdNode* n = xd_new_item(name, path);
  if (n) n->kind = XD_FILE;
  return n;
}

XdNode* xd_new_ddat(std::string_view name, std::span<const unsigned char> data) {
  if (!name_ok(name) || (data.data() == nullptr && !data.empty())) return nullptr;
  XdNode* n = xd_alloc(name, "", 0);
  if (n == nullptr) return nullptr;
  n->kind = XD_ITEM;
  // At least one byte is allocated, so an empty copy still gets a block.
  auto* block = static_cast<unsigned char*>(std::malloc(data.empty() ? 1 : data.size()));
  if (block == nullptr) return xd_free(n);
  if (!data.empty()) std::memcpy(block, data.data(), data.size());
  n->adopt_data(block, data.size());
  // If either attribute fails, xd_free releases the node together with its block and any attribute
  // already added, and its null result is returned.
  if (xd_add_attr(n, "content-transfer-encoding", "base64") != 0 ||
      xd_add_attr(n, "content-length", std::to_string(data.size())) != 0) {
    return xd_free(n);
  }
  return n;
}

XdNode* xd_append(XdNode* first, XdNode* nodes) {
  if (first == nullptr) return nodes;
  if (nodes == nullptr) return first;
  XdNode* last = first;
  while (last->next) last = last->next;
  last->next = nodes;
  nodes->prev = last;
  return first;
}

XdNode* xd_add_item(XdNode* group, XdNode* node) {
  if (group == nullptr) return nullptr;
  if (node == nullptr) return group;
  group->child = xd_append(group->child, node);
  // Only node's own parent is set; nodes that follow it in its chain keep their parent pointers.
  node->parent = group;
  return group;
}

int xd_add_attr(XdNode* node, std::string_view name, std::string_view value) {
  if (node == nullptr || !name_ok(name) || value.size() >= XD_VALUE_MAX) return -1;
  auto* a = new (std::nothrow) XdAttr;
  if (a == nullptr) return -1;
  a->name.assign(name);
  a->value.assign(value);
  // Insertion order is kept and duplicate names are allowed; lookups return the first match.
  if (node->attrs() == nullptr) {
    node->set_attrs(a);
  } else {
    XdAttr* last = node->attrs();
    while (last->next) last = last->next;
    last->next = a;
    a->prev = last;
  }
  return 0;
}

int xd_count(const XdNode* first) {
  int n = 0;
  for (; first; first = first->next) ++n;
  return n;
}

const char* xd_get_attr(const XdNode* node, std::string_view name, const char* dflt) {
  if (node == nullptr) return dflt;
  for (const XdAttr* a = node->attrs(); a; a = a->next) {
    if (same_name(a->name, name)) return a->value.c_str();
  }
  return dflt;
}

XdNode* xd_find_next(XdNode* first, std::string_view name) {
  for (; first; first = first->next) {
    if (same_name(first->name(), name)) return first;
  }
  return nullptr;
}

XdNode* xd_find_down(XdNode* node, std::string_view name) {
  // Follows first-child links only; the siblings at each level are not searched.
  for (; node; node = node->child) {
    if (same_name(node->name(), name)) return node;
  }
  return nullptr;
}

XdNode* xd_find(XdNode* first, std::string_view name) {
  for (; first; first = first->next) {
    if (same_name(first->name(), name)) return first;
    // Descends into a node's children before moving on to its next sibling, giving document order.
    if (XdNode* hit = xd_find(first->child, name)) return hit;
  }
  return nullptr;
}

XdNode* xd_find_patt(XdNode* node, std::string_view path) {
  if (node == nullptr || path.empty()) return nullptr;
  while (true) {
    // Each component is sought among the children of the node found so far; e.g. "a.b.x" from g
    // looks for a among g's children, then b among a's, then x among b's.
    std::size_t dot = path.find('.');
    std::string_view part = path.substr(0, dot);
    if (part.size() >= XD_NAME_MAX) return nullptr;
    node = xd_find_next(node->child, part);
    if (node == nullptr || dot == std::string_view::npos) return node;
    path.remove_prefix(dot + 1);
  }
}

const char* xd_find_attr(const XdNode* first, std::string_view elem, std::string_view attr,
                         std::string_view value, const char* dflt) {
  // An empty attribute name matches nothing.
  if (attr.empty()) return dflt;
  for (; first; first = first->next) {
    if (!elem.empty() && !same_name(first->name(), elem)) continue;
    for (const XdAttr* a = first->attrs(); a; a = a->next) {
      // Attribute names compare ignoring case, the attribute value exactly.
      if (same_name(a->name, attr) && a->value == value) return first->value();
    }
  }
  return dflt;
}

XdNode* xd_free(XdNode* node) {
  if (node == nullptr) return nullptr;
  // The extra record goes first, taking attributes and data with it; in_arena_ is read before the
  // destructor ends the node's lifetime.
  delete node->extra_;
  bool in_arena = node->in_arena_;
  node->~XdNode();
  if (in_arena) {
    // Clearing the low bits of an address yields the block start; e.g. a node at 0x41230 in a
    // block at 0x40000 maps back to 0x40000.
    auto bits = reinterpret_cast<std::uintptr_t>(node) & ~std::uintptr_t{kBlockSize - 1};
    release_block(reinterpret_cast<char*>(bits));
  } else {
    ::operator delete(node);
  }
  return nullptr;
}

// Iterative, so that a deeply nested document cannot exhaust the stack: the
// children of each node are spliced into the chain right behind it.
XdNode* xd_free_list(XdNode* first) {
  // A node's children are spliced in between it and its next sibling before it is freed; e.g.
  // g(a(b), c) becomes the chain g, a, c and then a, b, c.
  while (first) {
    if (XdNode* c = first->child) {
      XdNode* last = c;
      while (last->next) last = last->next;
      last->next = first->next;
      first->next = c;
      first->child = nullptr;
    }
    XdNode* next = first->next;
    xd_free(first);
    first = next;
  }
  return nullptr;
}
