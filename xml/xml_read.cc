#include "xml/xml_read.h"

#include <expat.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>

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
  std::string base;
  int nfiles = 0;
  std::string msg;  // a handler's reason for stopping the parse
  bool complete = false;
  int depth = 0;  // open elements
  const XmlEntryFn* entry = nullptr;
  const char* encoding = "UTF-8";
  std::string scratch;

  ~XmlReadState() {
    clear_pending();
    xd_free_list(root);
  }

  void clear_pending() {
    drop_attrs(p.attrs);
    std::free(p.block);
    if (p.fd >= 0) ::close(p.fd);
    p = Pending();
    has_pending = false;
  }
};

void stop(XmlReadState& st, const std::string& why) {
  if (st.msg.empty()) st.msg = why.substr(0, 255);
  XML_StopParser(st.parser, XML_FALSE);
}

// The canonical spelling of the encodings the parser knows.
const char* canonical_encoding(const char* name) {
  static const char* const kKnown[] = {"UTF-8", "UTF-16", "ISO-8859-1", "US-ASCII"};
  for (const char* k : kKnown) {
    if (strcasecmp(k, name) == 0) return k;
  }
  return "UTF-8";
}

void XMLCALL xml_decl(void* ud, const XML_Char*, const XML_Char* encoding, int) {
  if (encoding != nullptr) static_cast<XmlReadState*>(ud)->encoding = canonical_encoding(encoding);
}

// Makes the node for the pending element, handing over its attributes.
XdNode* make_node(XmlReadState& st, XdKind kind) {
  Pending& p = st.p;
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
    std::free(p.block);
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
  std::memcpy(st.p.name, name, len + 1);
  st.p.namelen = len;
  st.has_pending = true;
  for (const XML_Char** a = atts; a[0] != nullptr; a += 2) {
    if (!take_attr(st, a[0], a[1])) return;
  }
  if (st.p.file && st.p.data) {
    // A file carries its own content; a length announced with it is not used.
    std::free(st.p.block);
    st.p.block = nullptr;
    st.p.data = false;
  }
}

// Stores decoded or raw content bytes in the file or the data block.
void put_content(XmlReadState& st, const char* bytes, std::size_t n) {
  Pending& p = st.p;
  if (p.file) {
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
    unsigned char b;
    if (!p.latin1.put(static_cast<unsigned char>(s[i]), b)) continue;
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

void XMLCALL xml_proc_inst(void*, const XML_Char*, const XML_Char*) {}

void XMLCALL xml_end_elem(void* ud, const XML_Char* name) {
  auto& st = *static_cast<XmlReadState*>(ud);
  if (!st.msg.empty() || std::strcmp(name, "ascii13") == 0) return;
  --st.depth;
  if (!st.has_pending) {
    // A group ends.
    XdNode* group = st.parent;
    if (group == nullptr) return;
    if (group == st.root) st.complete = true;
    st.parent = group->parent;
    st.last = group;
    if (st.parent != nullptr && st.parent == st.root && st.entry && *st.entry) {
      if ((*st.entry)(st.root->child) == 0) {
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
  ParserLease() : parser_(spare_ ? std::move(spare_) : ParserPtr(XML_ParserCreate(nullptr))) {
    if (parser_) XML_SetHashSalt(parser_.get(), salt());
  }
  ~ParserLease() {
    if (parser_ && XML_ParserReset(parser_.get(), nullptr)) spare_ = std::move(parser_);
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
    if (XML_Parse(st.parser, piece.data(), static_cast<int>(piece.size()), XML_FALSE) ==
        XML_STATUS_ERROR) {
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

XdNode* xml_get_cb(const XmlReadFn& read, const std::string& dir, const std::string& base,
                   const XmlEntryFn& entry, std::string& errbuf) {
  errbuf.clear();
  ParserLease parser;
  if (!parser.get()) {
    errbuf = "cannot create parser struct";
    return nullptr;
  }
  XmlReadState st;
  st.parser = parser.get();
  if (!dir.empty()) st.dir = dir;
  st.base = base;
  st.entry = &entry;
  XML_SetUserData(st.parser, &st);
  XML_SetElementHandler(st.parser, xml_beg_elem, xml_end_elem);
  XML_SetCharacterDataHandler(st.parser, xml_char_data);
  XML_SetProcessingInstructionHandler(st.parser, xml_proc_inst);
  XML_SetXmlDeclHandler(st.parser, xml_decl);

  bool ok = run_parser(st, read, errbuf);
  if (st.p.fd >= 0) {
    ::close(st.p.fd);
    st.p.fd = -1;
    if (!errbuf.empty()) errbuf = "temp file was not closed : " + errbuf.substr(0, 220);
  }
  if (!ok) return nullptr;  // st frees the tree
  XdNode* root = st.root;
  st.root = nullptr;
  return root;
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
