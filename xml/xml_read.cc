#include "xml/xml_read.h"

#include <expat.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "util/errno_text.h"
#include "xml/base64.h"

namespace {

bool is_space(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Decodes UTF-8 into ISO 8859-1 one byte at a time: code points up to 0xFF
// become their byte, any larger one a single "?". Bytes that do not form a
// sequence are kept as they are.
class Latin1 {
 public:
  // Feeds one byte; returns true with the decoded byte in out when a
  // character is complete.
  bool put(unsigned char b, unsigned char& out) {
    if (need_ > 0 && (b & 0xC0) == 0x80) {
      cp_ = (cp_ << 6) | (b & 0x3F);
      if (--need_ > 0) return false;
      out = cp_ <= 0xFF ? static_cast<unsigned char>(cp_) : '?';
      return true;
    }
    need_ = 0;
    if (b >= 0xC0 && b <= 0xDF) {
      need_ = 1, cp_ = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      need_ = 2, cp_ = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF7) {
      need_ = 3, cp_ = b & 0x07;
    } else {
      out = b;
      return true;
    }
    return false;
  }
  void reset() { need_ = 0; }
  // Whether a sequence is under way; when it is not, an ASCII byte is
  // itself.
  bool busy() const { return need_ > 0; }

 private:
  uint32_t cp_ = 0;
  int need_ = 0;
};

// The element being read and not yet classified: it becomes a group when a
// child element starts, an item or a file when it ends. Its text is gathered
// here, so the node is allocated once, at its final size.
struct Pending {
  char name[XD_NAME_MAX] = {};
  std::size_t namelen = 0;
  char value[XD_VALUE_MAX] = {};
  std::size_t valuelen = 0;
  std::size_t overflow_ws = 0;  // white space past the buffer's end
  XdAttr* attrs = nullptr;
  XdAttr* last_attr = nullptr;
  bool file = false;
  bool data = false;
  bool b64 = false;
  int fd = -1;
  std::string source;
  std::string path;
  unsigned char* block = nullptr;
  std::size_t cap = 0;
  std::size_t fill = 0;
  B64Decoder dec;
  Latin1 latin1;
};

void drop_attrs(XdAttr* a) {
  while (a) {
    XdAttr* next = a->next;
    delete a;
    a = next;
  }
}

struct XmlReadState {
  XdArena arena;
  XML_Parser parser = nullptr;
  bool has_pending = false;
  Pending p;
  XdNode* root = nullptr;
  XdNode* parent = nullptr;
  XdNode* last = nullptr;  // the last child of parent, for appending in constant time
  bool made_first = false;
  std::string dir = ".";
  const XmlDirFn* dir_fn = nullptr;  // asked for dir on the first file, then cleared
  std::string base;
  int nfiles = 0;
  std::string msg;  // a handler's reason for stopping the parse
  bool complete = false;
  int depth = 0;  // open elements
  const XmlEntryFn* entry = nullptr;
  const XmlItemFn* take = nullptr;       // the taker of list entries, or null
  std::vector<std::string> take_path;    // the names from the top-level element to the list
  std::size_t entry_held = 0;            // `held` when the entry being read began
  const char* encoding = "UTF-8";
  std::string scratch;
  XmlReadLimits limits;
  std::size_t held = 0;         // bytes of the tree and of the pending element
  std::size_t file_bytes = 0;   // bytes written to received files
  bool over_memory = false;     // the parser was refused memory past the limit
  std::size_t events = 0;       // handler calls so far: the parser's progress
  std::vector<std::string> received;  // files created, deleted again on failure

  ~XmlReadState() {
    clear_pending();
    xd_free_list(root);
  }

  // Empties the pending element for the next one. Field by field, as
  // this runs for every element: the text buffers are only read up to
  // their lengths.
  void clear_pending() {
    drop_attrs(p.attrs);
    std::free(p.block);
    if (p.fd >= 0) ::close(p.fd);
    p.name[0] = '\0';
    p.namelen = 0;
    p.value[0] = '\0';
    p.valuelen = 0;
    p.overflow_ws = 0;
    p.attrs = p.last_attr = nullptr;
    p.file = p.data = p.b64 = false;
    p.fd = -1;
    p.source.clear();
    p.path.clear();
    p.block = nullptr;
    p.cap = p.fill = 0;
    p.dec = B64Decoder();
    p.latin1.reset();
    has_pending = false;
  }
};

void stop(XmlReadState& st, const std::string& why) {
  if (st.msg.empty()) st.msg = why.substr(0, 255);
  XML_StopParser(st.parser, XML_FALSE);
}

// The bytes the parser of this thread holds, and the document being read on
// it (whose limit the parser's allocations count against).
thread_local std::size_t t_parser_bytes = 0;
thread_local XmlReadState* t_reading = nullptr;

std::string memory_message(const XmlReadState& st) {
  return "document exceeds the memory limit of " + std::to_string(st.limits.max_memory) + " bytes";
}

// Counts `n` more bytes held for the document; false (the parse stopped)
// when that passes the memory limit.
bool charge(XmlReadState& st, std::size_t n) {
  if (st.limits.max_memory != 0 && st.held + t_parser_bytes + n > st.limits.max_memory) {
    stop(st, memory_message(st));
    return false;
  }
  st.held += n;
  return true;
}

// The bytes a node holds: the node, its texts, attributes and data block.
std::size_t node_cost(const XdNode* n) {
  std::size_t cost = sizeof(XdNode) + std::strlen(n->name()) + n->value_size() + 2 + n->data_size();
  for (const XdAttr* a = n->attrs(); a != nullptr; a = a->next) {
    cost += sizeof(XdAttr) + a->name.size() + a->value.size();
  }
  return cost;
}

std::size_t tree_cost(const XdNode* first) {
  std::size_t cost = 0;
  for (const XdNode* n = first; n != nullptr; n = n->next) cost += node_cost(n) + tree_cost(n->child);
  return cost;
}

// The allocation functions given to the parser: each block carries its size
// in front of it, so that the bytes the parser holds are known at any time,
// and a request that would pass the limit of the document being read is
// refused, which the parser reports as running out of memory.
constexpr std::size_t kBlockHead = alignof(std::max_align_t);

bool parser_may_take(std::size_t more) {
  XmlReadState* st = t_reading;
  if (st == nullptr || st->limits.max_memory == 0) return true;
  if (st->held + t_parser_bytes + more <= st->limits.max_memory) return true;
  st->over_memory = true;
  return false;
}

void* xml_malloc(std::size_t n) {
  if (n == 0 || !parser_may_take(n)) return nullptr;
  auto* block = static_cast<unsigned char*>(std::malloc(n + kBlockHead));
  if (block == nullptr) return nullptr;
  std::memcpy(block, &n, sizeof n);
  t_parser_bytes += n;
  return block + kBlockHead;
}

void xml_free(void* p) {
  if (p == nullptr) return;
  auto* block = static_cast<unsigned char*>(p) - kBlockHead;
  std::size_t n;
  std::memcpy(&n, block, sizeof n);
  t_parser_bytes -= std::min(n, t_parser_bytes);
  std::free(block);
}

void* xml_realloc(void* p, std::size_t n) {
  if (p == nullptr) return xml_malloc(n);
  if (n == 0) {
    xml_free(p);
    return nullptr;
  }
  auto* block = static_cast<unsigned char*>(p) - kBlockHead;
  std::size_t old;
  std::memcpy(&old, block, sizeof old);
  if (n > old && !parser_may_take(n - old)) return nullptr;
  auto* grown = static_cast<unsigned char*>(std::realloc(block, n + kBlockHead));
  if (grown == nullptr) return nullptr;
  std::memcpy(grown, &n, sizeof n);
  t_parser_bytes = t_parser_bytes - std::min(old, t_parser_bytes) + n;
  return grown + kBlockHead;
}

const XML_Memory_Handling_Suite kMemorySuite = {xml_malloc, xml_realloc, xml_free};

// Makes the document the one the parser's allocations count against, for
// the lifetime of the object (documents read from an entry callback nest).
class ReadingScope {
 public:
  explicit ReadingScope(XmlReadState* st) : saved_(t_reading) { t_reading = st; }
  ~ReadingScope() { t_reading = saved_; }
  ReadingScope(const ReadingScope&) = delete;
  ReadingScope& operator=(const ReadingScope&) = delete;

 private:
  XmlReadState* saved_;
};

// The canonical spelling of the encodings the parser knows.
const char* canonical_encoding(const char* name) {
  static const char* const kKnown[] = {"UTF-8", "UTF-16", "ISO-8859-1", "US-ASCII"};
  for (const char* k : kKnown) {
    if (strcasecmp(k, name) == 0) return k;
  }
  return "UTF-8";
}

void XMLCALL xml_decl(void* ud, const XML_Char*, const XML_Char* encoding, int) {
  ++static_cast<XmlReadState*>(ud)->events;
  if (encoding != nullptr) static_cast<XmlReadState*>(ud)->encoding = canonical_encoding(encoding);
}

// Makes the node for the pending element, handing over its attributes.
XdNode* make_node(XmlReadState& st, XdKind kind) {
  Pending& p = st.p;
  // The attributes and data block were counted as they came.
  if (!charge(st, sizeof(XdNode) + p.namelen + p.valuelen + 2)) return nullptr;
  XdNode* node = st.arena.new_node(kind, {p.name, p.namelen}, {p.value, p.valuelen});
  if (node == nullptr) return nullptr;
  node->set_attrs(p.attrs);
  p.attrs = p.last_attr = nullptr;
  if (!st.made_first) {
    node->set_encoding(st.encoding);
    st.made_first = true;
  }
  return node;
}

void trim_value(Pending& p) {
  while (p.valuelen > 0 && is_space(static_cast<unsigned char>(p.value[p.valuelen - 1]))) {
    --p.valuelen;
  }
  p.overflow_ws = 0;
}

// Appends node to the children of the current parent.
void append_node(XmlReadState& st, XdNode* node) {
  node->parent = st.parent;
  node->prev = st.last;
  (st.last ? st.last->next : st.parent->child) = node;
  st.last = node;
}

// The pending element gets a child element: it becomes a group and the
// current parent.
bool pending_to_group(XmlReadState& st) {
  if (st.p.file || st.p.data) {
    stop(st, std::string("element ") + st.p.name + " holds both data and elements");
    return false;
  }
  trim_value(st.p);
  XdNode* node = make_node(st, XD_GROUP);
  if (node == nullptr) {
    stop(st, "out of memory");
    return false;
  }
  if (st.root == nullptr) {
    st.root = node;
  } else {
    append_node(st, node);
  }
  st.parent = node;
  st.last = nullptr;
  st.clear_pending();
  return true;
}

// Opens the file for a received "filename": only the base name of the
// sender's name is used, the file is created exclusively and never through a
// symbolic link, and an existing name gets a "-N" before its extension.
bool open_received_file(XmlReadState& st, const char* sender) {
  Pending& p = st.p;
  std::string_view bn(sender);
  if (auto slash = bn.rfind('/'); slash != std::string_view::npos) bn.remove_prefix(slash + 1);
  bool bad = bn.empty() || bn == "." || bn == "..";
  for (unsigned char c : bn) bad = bad || c < 0x20 || c == 0x7f;
  if (bad) {
    stop(st, std::string("invalid file name in element ") + p.name);
    return false;
  }
  ++st.nfiles;
  std::string_view ext;
  if (auto dot = bn.rfind('.'); dot != std::string_view::npos && dot > 0) ext = bn.substr(dot);
  std::string stem = st.base.empty() ? std::string(bn.substr(0, bn.size() - ext.size()))
                                      : st.base + "-" + std::to_string(st.nfiles);
  if (st.dir_fn != nullptr) {
    if (std::string given = (*st.dir_fn)(); !given.empty()) st.dir = std::move(given);
    st.dir_fn = nullptr;
  }
  std::string dir = st.dir;
  if (dir.back() != '/') dir += '/';
  for (int k = 0; k < 1000; ++k) {
    std::string path = dir + stem;
    if (k > 0) path.append("-").append(std::to_string(k));
    path.append(ext);
    if (path.size() >= XD_VALUE_MAX) {
      stop(st, std::string("file name too long in element ") + p.name);
      return false;
    }
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      p.fd = fd;
      p.file = true;
      p.path = path;
      p.source = sender;
      st.received.push_back(path);
      return true;
    }
    if (errno != EEXIST) {
      stop(st, "cannot create file " + path + ": " + Kut_errno_text(errno));
      return false;
    }
  }
  stop(st, std::string("cannot find a free file name in element ") + p.name);
  return false;
}

// Converts an attribute value to ISO 8859-1; false when it is too long.
bool latin1_value(const char* utf8, std::string& out) {
  Latin1 dec;
  out.clear();
  for (const char* s = utf8; *s; ++s) {
    unsigned char b;
    if (dec.put(static_cast<unsigned char>(*s), b)) out += static_cast<char>(b);
    if (out.size() >= XD_VALUE_MAX) return false;
  }
  return true;
}

bool parse_length(const char* text, std::size_t& n) {
  const char* end = text + std::strlen(text);
  if (text == end || *text < '0' || *text > '9') return false;
  auto [ptr, ec] = std::from_chars(text, end, n);
  return ec == std::errc() && ptr == end && n <= XML_MAX_DATA;
}

// Names are written back as they stand, so only ASCII names are taken.
bool ascii_name(const char* name) {
  for (const char* s = name; *s; ++s) {
    if (static_cast<unsigned char>(*s) >= 0x80) return false;
  }
  return true;
}

bool take_attr(XmlReadState& st, const char* name, const char* raw) {
  Pending& p = st.p;
  if (std::strlen(name) >= XD_NAME_MAX) {
    stop(st, std::string("attribute name too long in element ") + p.name);
    return false;
  }
  if (!ascii_name(name)) {
    stop(st, std::string("non-ASCII attribute name in element ") + p.name);
    return false;
  }
  std::string value;
  if (!latin1_value(raw, value)) {
    stop(st, std::string("value of attribute ") + name + " too long in element " + p.name);
    return false;
  }
  if (!charge(st, sizeof(XdAttr) + std::strlen(name) + value.size())) return false;
  auto* a = new XdAttr{p.last_attr, nullptr, name, value};
  (p.last_attr ? p.last_attr->next : p.attrs) = a;
  p.last_attr = a;
  if (strcasecmp(name, "value") == 0) {
    std::memcpy(p.value, value.data(), value.size());
    p.valuelen = value.size();
  } else if (strcasecmp(name, "filename") == 0 && !value.empty() && !p.file) {
    return open_received_file(st, value.c_str());
  } else if (strcasecmp(name, "content-transfer-encoding") == 0) {
    p.b64 = strcasecmp(value.c_str(), "base64") == 0;
  } else if (strcasecmp(name, "content-length") == 0) {
    std::size_t n = 0;
    if (!parse_length(value.c_str(), n)) {
      stop(st, std::string("invalid content-length in element ") + p.name);
      return false;
    }
    if (p.block != nullptr) st.held -= std::min(st.held, p.cap);
    std::free(p.block);
    p.block = nullptr;
    if (!charge(st, n)) return false;
    // Zeroed, so that a block sent short holds no stale memory.
    p.block = static_cast<unsigned char*>(std::calloc(n ? n : 1, 1));
    if (p.block == nullptr) {
      stop(st, "out of memory");
      return false;
    }
    p.cap = n;
    p.fill = 0;
    p.data = true;
  }
  return true;
}

void XMLCALL xml_beg_elem(void* ud, const XML_Char* name, const XML_Char** atts) {
  auto& st = *static_cast<XmlReadState*>(ud);
  ++st.events;
  if (!st.msg.empty() || std::strcmp(name, "ascii13") == 0) return;
  if (++st.depth > XML_MAX_DEPTH) {
    stop(st, std::string("element ") + std::string(name).substr(0, 64) + " nested too deeply");
    return;
  }
  if (st.has_pending && !pending_to_group(st)) return;
  std::size_t len = std::strlen(name);
  if (len >= XD_NAME_MAX) {
    stop(st, "element name too long: " + std::string(name, 64 < len ? 64 : len));
    return;
  }
  if (!ascii_name(name)) {
    stop(st, "non-ASCII element name");
    return;
  }
  // Everything held from here to the end of a list entry is the entry's.
  if (st.take != nullptr && st.depth == static_cast<int>(st.take_path.size()) + 2) st.entry_held = st.held;
  std::memcpy(st.p.name, name, len + 1);
  st.p.namelen = len;
  st.has_pending = true;
  for (const XML_Char** a = atts; a[0] != nullptr; a += 2) {
    if (!take_attr(st, a[0], a[1])) return;
  }
  if (st.p.file && st.p.data) {
    // A file carries its own content; a length announced with it is not used.
    st.held -= std::min(st.held, st.p.cap);
    std::free(st.p.block);
    st.p.block = nullptr;
    st.p.data = false;
  }
}

// Stores decoded or raw content bytes in the file or the data block.
void put_content(XmlReadState& st, const char* bytes, std::size_t n) {
  Pending& p = st.p;
  if (p.file) {
    if (st.limits.max_files != 0 && n > st.limits.max_files - std::min(st.file_bytes, st.limits.max_files)) {
      stop(st, "received files exceed the limit of " + std::to_string(st.limits.max_files) + " bytes");
      return;
    }
    st.file_bytes += n;
    while (n > 0) {
      ssize_t w = ::write(p.fd, bytes, n);
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) {
        stop(st, "cannot write file " + p.path + ": " + Kut_errno_text(errno));
        return;
      }
      bytes += w;
      n -= static_cast<std::size_t>(w);
    }
    return;
  }
  if (n > p.cap - p.fill) {
    stop(st, "Too many bytes in data");
    return;
  }
  std::memcpy(p.block + p.fill, bytes, n);
  p.fill += n;
}

void append_text(XmlReadState& st, const char* s, int len) {
  Pending& p = st.p;
  for (int i = 0; i < len; ++i) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    if ((b >= 0x80 || p.latin1.busy()) && !p.latin1.put(b, b)) continue;
    if (is_space(b)) {
      if (p.valuelen == 0) continue;
      if (p.valuelen + 1 >= XD_VALUE_MAX) {
        ++p.overflow_ws;
        continue;
      }
    } else if (p.overflow_ws > 0 || p.valuelen + 1 >= XD_VALUE_MAX) {
      stop(st, std::string("value of element ") + p.name + " too long");
      return;
    }
    p.value[p.valuelen++] = static_cast<char>(b);
  }
}

void XMLCALL xml_char_data(void* ud, const XML_Char* s, int len) {
  auto& st = *static_cast<XmlReadState*>(ud);
  ++st.events;
  if (!st.msg.empty() || !st.has_pending) return;
  Pending& p = st.p;
  if (!p.file && !p.data) {
    append_text(st, s, len);
    return;
  }
  if (!p.b64) {
    put_content(st, s, static_cast<std::size_t>(len));
    return;
  }
  st.scratch.clear();
  if (!p.dec.feed(std::string_view(s, static_cast<std::size_t>(len)), st.scratch)) {
    stop(st, "Invalid base64 data");
    return;
  }
  put_content(st, st.scratch.data(), st.scratch.size());
}

void XMLCALL xml_proc_inst(void* ud, const XML_Char*, const XML_Char*) {
  ++static_cast<XmlReadState*>(ud)->events;
}

// Comments are ignored; they count as progress.
void XMLCALL xml_comment(void* ud, const XML_Char*) { ++static_cast<XmlReadState*>(ud)->events; }

// No document of this protocol declares entities; one that does is refused,
// which also rules out documents that expand to far more than they are.
void XMLCALL xml_entity_decl(void* ud, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                             const XML_Char*, const XML_Char*, const XML_Char*) {
  stop(*static_cast<XmlReadState*>(ud), "entity declarations are not accepted");
}

// Whether the group is an entry of the list the taker wants: the names of
// its ancestors up to the top-level element are the path.
bool in_list(const XmlReadState& st, const XdNode* group) {
  const XdNode* n = group->parent;
  for (auto it = st.take_path.rbegin(); it != st.take_path.rend(); ++it, n = n->parent) {
    if (n == nullptr || strcasecmp(n->name(), it->c_str()) != 0) return false;
  }
  return n != nullptr && n == st.root;
}

// Offers a completed entry, the last child of its parent, to the taker and
// frees it when taken.
void take_entry(XmlReadState& st, XdNode* group) {
  if ((*st.take)(group) != 0) return;
  XdNode* parent = group->parent;
  (group->prev ? group->prev->next : parent->child) = nullptr;
  st.last = group->prev;
  group->prev = nullptr;
  group->parent = nullptr;
  st.held = std::min(st.held, st.entry_held);
  xd_free_list(group);
}

void XMLCALL xml_end_elem(void* ud, const XML_Char* name) {
  auto& st = *static_cast<XmlReadState*>(ud);
  ++st.events;
  if (!st.msg.empty() || std::strcmp(name, "ascii13") == 0) return;
  --st.depth;
  if (!st.has_pending) {
    // A group ends.
    XdNode* group = st.parent;
    if (group == nullptr) return;
    if (group == st.root) st.complete = true;
    st.parent = group->parent;
    st.last = group;
    if (st.take != nullptr && st.depth == static_cast<int>(st.take_path.size()) + 1 && in_list(st, group)) {
      take_entry(st, group);
      return;
    }
    if (st.parent != nullptr && st.parent == st.root && st.entry && *st.entry) {
      if ((*st.entry)(st.root->child) == 0) {
        st.held -= std::min(st.held, tree_cost(st.root->child));
        st.root->child = xd_free_list(st.root->child);
        st.last = nullptr;
      }
    }
    return;
  }
  Pending& p = st.p;
  if ((p.file || p.data) && p.b64 && p.dec.pending()) {
    stop(st, "Invalid base64 data");
    return;
  }
  if (!p.data) trim_value(p);
  if (p.file) {
    std::memcpy(p.value, p.path.data(), p.path.size());
    p.valuelen = p.path.size();
    int fd = p.fd;
    p.fd = -1;
    if (::close(fd) != 0) {
      stop(st, "cannot write file " + p.path + ": " + Kut_errno_text(errno));
      return;
    }
  }
  XdNode* node = make_node(st, p.file ? XD_FILE : XD_ITEM);
  if (node == nullptr) {
    stop(st, "out of memory");
    return;
  }
  if (p.file) {
    node->set_source(p.source);
  } else if (p.data) {
    node->adopt_data(p.block, p.cap);
    p.block = nullptr;
  }
  st.clear_pending();
  if (st.parent == nullptr) {
    // The top-level element itself held no elements: no tree.
    xd_free(node);
    st.complete = true;
    return;
  }
  append_node(st, node);
}

std::string parse_error(XmlReadState& st) {
  if (st.msg.empty() && st.over_memory) st.msg = memory_message(st);
  const char* text = st.msg.empty() ? XML_ErrorString(XML_GetErrorCode(st.parser)) : st.msg.c_str();
  char buf[320];
  std::snprintf(buf, sizeof buf, "line %lu: col %lu: %s",
                static_cast<unsigned long>(XML_GetCurrentLineNumber(st.parser)),
                static_cast<unsigned long>(XML_GetCurrentColumnNumber(st.parser)), text);
  return buf;
}

struct ParserFree {
  void operator()(XML_Parser p) const { XML_ParserFree(p); }
};
using ParserPtr = std::unique_ptr<XML_ParserStruct, ParserFree>;

// The parser of one document. Creating a parser allocates all its tables, so
// the thread keeps the last one, reset, for its next document; a document read
// while another is being read (from an entry callback) gets a parser of its own.
class ParserLease {
 public:
  ParserLease()
      : parser_(spare_ ? std::move(spare_) : ParserPtr(XML_ParserCreate_MM(nullptr, &kMemorySuite, nullptr))) {
    if (parser_) XML_SetHashSalt(parser_.get(), salt());
  }
  ~ParserLease() {
    // A parser that grew large on a hostile document is not kept: its
    // buffers would count against the next document's memory limit.
    if (parser_ && t_parser_bytes <= kSpareMax && XML_ParserReset(parser_.get(), nullptr)) {
      spare_ = std::move(parser_);
    }
  }
  ParserLease(const ParserLease&) = delete;
  ParserLease& operator=(const ParserLease&) = delete;

  XML_Parser get() const { return parser_.get(); }

 private:
  // The hash salt of the thread's parsers, drawn from the system once rather
  // than for every document.
  static unsigned long salt() {
    static thread_local const unsigned long value = [] {
      std::random_device rd;
      return static_cast<unsigned long>(rd()) << 32 | rd();
    }();
    return value;
  }

  static constexpr std::size_t kSpareMax = std::size_t{256} << 10;
  static thread_local ParserPtr spare_;
  ParserPtr parser_;
};

thread_local ParserPtr ParserLease::spare_;

// Finds where the document starts in the first pieces: at a "<" after
// leading white space, or behind the first empty line of a block of header
// lines. Returns the part of the piece to parse, empty when the piece is to
// be dropped.
std::string_view find_start(std::string_view piece) {
  std::size_t i = 0;
  while (i < piece.size() && is_space(static_cast<unsigned char>(piece[i]))) ++i;
  if (i == piece.size()) return {};
  if (piece[i] == '<') return piece.substr(i);
  std::size_t blank = piece.find("\n\n", i);
  if (blank == std::string_view::npos) return {};
  return piece.substr(blank + 2);
}

bool run_parser(XmlReadState& st, const XmlReadFn& read, std::string& errbuf) {
  char buf[XML_READ_SIZE];
  bool started = false;
  std::size_t quiet = 0;  // bytes parsed since the last handler call
  while (!st.complete) {
    std::string err;
    long n = read(std::span<char>(buf, sizeof buf), err);
    if (n < 0 || n > static_cast<long>(sizeof buf)) {
      errbuf = err.empty() ? "Error reading stream" : err;
      return false;
    }
    if (n == 0) {
      if (!started) {
        errbuf = "Empty input stream";
        return false;
      }
      break;
    }
    std::string_view piece(buf, static_cast<std::size_t>(n));
    if (!started) {
      piece = find_start(piece);
      if (piece.empty()) continue;
      started = true;
    }
    const std::size_t events = st.events;
    if (XML_Parse(st.parser, piece.data(), static_cast<int>(piece.size()), XML_FALSE) ==
        XML_STATUS_ERROR) {
      errbuf = parse_error(st);
      return false;
    }
    // The parser holds an unfinished piece of markup until it is complete and
    // scans all of it again with every piece: one that grows without end
    // would cost memory and time out of all proportion.
    quiet = st.events == events ? quiet + piece.size() : 0;
    if (quiet > XML_MAX_MARKUP) {
      st.msg = "markup longer than " + std::to_string(XML_MAX_MARKUP) + " bytes";
      errbuf = parse_error(st);
      return false;
    }
  }
  if (XML_Parse(st.parser, nullptr, 0, XML_TRUE) == XML_STATUS_ERROR) {
    errbuf = parse_error(st);
    return false;
  }
  return true;
}

}  // namespace

namespace {

XdNode* read_document(const XmlReadFn& read, const XmlDirFn& dir, const std::string& base,
                      const XmlEntryFn& entry, const XmlEntries* entries, const XmlReadLimits& limits,
                      std::string& errbuf) {
  errbuf.clear();
  XmlReadState st;
  st.limits = limits;
  if (entries != nullptr && entries->take) {
    st.take = &entries->take;
    for (std::string_view path = entries->path; !path.empty();) {
      const std::size_t dot = path.find('.');
      st.take_path.emplace_back(path.substr(0, dot));
      path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
    }
  }
  ReadingScope reading(&st);
  ParserLease parser;
  if (!parser.get()) {
    errbuf = st.over_memory ? memory_message(st) : "cannot create parser struct";
    return nullptr;
  }
  st.parser = parser.get();
  if (dir) st.dir_fn = &dir;
  st.base = base;
  st.entry = &entry;
  XML_SetUserData(st.parser, &st);
  XML_SetElementHandler(st.parser, xml_beg_elem, xml_end_elem);
  XML_SetCharacterDataHandler(st.parser, xml_char_data);
  XML_SetProcessingInstructionHandler(st.parser, xml_proc_inst);
  XML_SetXmlDeclHandler(st.parser, xml_decl);
  XML_SetEntityDeclHandler(st.parser, xml_entity_decl);
  XML_SetCommentHandler(st.parser, xml_comment);

  bool ok = run_parser(st, read, errbuf);
  if (st.p.fd >= 0) {
    ::close(st.p.fd);
    st.p.fd = -1;
    if (!errbuf.empty()) errbuf = "temp file was not closed : " + errbuf.substr(0, 220);
  }
  if (!ok) {
    // Nothing of a document that failed survives, its files included.
    for (const std::string& path : st.received) ::unlink(path.c_str());
    return nullptr;  // st frees the tree
  }
  XdNode* root = st.root;
  st.root = nullptr;
  return root;
}

}  // namespace

XdNode* xml_get_limited(const XmlReadFn& read, const std::string& dir, const std::string& base,
                        const XmlEntryFn& entry, const XmlReadLimits& limits, std::string& errbuf) {
  const XmlDirFn given = [&dir] { return dir; };
  return read_document(read, given, base, entry, nullptr, limits, errbuf);
}

XdNode* xml_get_into(const XmlReadFn& read, const XmlDirFn& dir, const std::string& base,
                     const XmlEntryFn& entry, const XmlReadLimits& limits, std::string& errbuf) {
  return read_document(read, dir, base, entry, nullptr, limits, errbuf);
}

XdNode* xml_get_entries(const XmlReadFn& read, const XmlDirFn& dir, const std::string& base,
                        const XmlEntries& entries, const XmlReadLimits& limits, std::string& errbuf) {
  return read_document(read, dir, base, XmlEntryFn(), &entries, limits, errbuf);
}

XdNode* xml_get_cb(const XmlReadFn& read, const std::string& dir, const std::string& base,
                   const XmlEntryFn& entry, std::string& errbuf) {
  return xml_get_limited(read, dir, base, entry, XmlReadLimits{}, errbuf);
}

XdNode* xml_get(const XmlReadFn& read, const std::string& dir, const std::string& base,
                std::string& errbuf) {
  return xml_get_cb(read, dir, base, XmlEntryFn(), errbuf);
}

XmlReadFn xml_memory_source(std::string_view text) {
  return [text, at = std::size_t{0}](std::span<char> buf, std::string&) mutable -> long {
    std::size_t n = std::min(buf.size(), text.size() - at);
    std::memcpy(buf.data(), text.data() + at, n);
    at += n;
    return static_cast<long>(n);
  };
}
