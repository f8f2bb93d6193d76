/*
 * Turns a tree of XdNode objects into indented XML text, gathered in the XmlWriteState buffer and
 * handed to a sink callback whenever it passes kFlushAt and once at the end. xml_put walks the
 * top-level nodes and calls xml_save_list, which writes a group's tag and value and passes each
 * child to put_child; put_child recurses for groups and sends data items and, with files set, file
 * nodes to the base64 writers. Depth lives in the shared state and is raised around children.
 * xml_save and xml_save_fp wrap a stdio stream as the sink, and xml_save_beg/ent/end write one
 * document piece by piece.
 */
#include "xml/xml_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "util/errno_text.h"
#include "xml/base64.h"

namespace {

// Checked only after whole lines or elements, so the buffer can run past this by one element
// before it is handed on.
constexpr std::size_t kFlushAt = 8192;
// 48 input bytes make exactly 64 base64 characters with no padding (48 / 3 * 4), so only the last
// line of a block can be short.
constexpr std::size_t kLineBytes = 48;

void indent(std::string& out, int depth) { out.append(static_cast<std::size_t>(depth), '\t'); }

void start_tag(std::string& out, const XdNode* node) {
  out += '<';
  out += node->name();
  // Attributes come out in list order; names are written as they are, only values are escaped.
  for (const XdAttr* a = node->attrs(); a; a = a->next) {
    out += ' ';
    out += a->name;
    out += "=\"";
    xml_escape(out, a->value);
    out += '"';
  }
  out += '>';
}

void end_tag(std::string& out, int depth, const XdNode* node) {
  indent(out, depth);
  out += "</";
  out += node->name();
  out += ">\n";
}

// Below the threshold nothing is sent and 0 is returned; otherwise the sink's result.
int maybe_flush(XmlWriteState& st) { return st.out.size() >= kFlushAt ? st.flush() : 0; }

// One line of base64 per 48 bytes, one level deeper than the element.
int put_b64_lines(XmlWriteState& st, std::span<const unsigned char> bytes) {
  // For 100 bytes, at is 0, 48 and 96, giving lines of 48, 48 and 4 bytes, that is 64, 64 and 8
  // characters.
  for (std::size_t at = 0; at < bytes.size(); at += kLineBytes) {
    indent(st.out, st.depth + 1);
    b64_encode(st.out, bytes.subspan(at, std::min(kLineBytes, bytes.size() - at)));
    st.out += '\n';
    if (int rc = maybe_flush(st)) return rc;
  }
  return 0;
}

int put_ddat(XmlWriteState& st, const XdNode* node) {
  const char* len = xd_get_attr(node, "content-length", nullptr);
  char* end = nullptr;
  // With no attribute strtoull is not called and end stays null, but the test below stops on len
  // == nullptr before reading *end.
  unsigned long long n = len ? std::strtoull(len, &end, 10) : 0;
  if (len == nullptr || *len == '\0' || *end != '\0') {
    *st.errbuf = "no length in ddat entry";
    return -1;
  }
  // The stated length may be shorter than the held data, and only that many bytes are encoded; a
  // longer one would read past the data.
  if (n > node->data_size()) {
    *st.errbuf = "bad length in ddat entry";
    return -1;
  }
  indent(st.out, st.depth);
  start_tag(st.out, node);
  st.out += '\n';
  // On a sink failure the end tag is not written and the code is returned as it is.
  if (int rc = put_b64_lines(st, {node->data(), static_cast<std::size_t>(n)})) return rc;
  end_tag(st.out, st.depth, node);
  return 0;
}

// Writes its own start tag with filename and encoding attributes in place of the node's
// attributes, then the file in 48-byte base64 lines.
int put_embedded_file(XmlWriteState& st, const XdNode* node) {
  int fd = ::open(node->value(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *st.errbuf = std::string("cannot open file ") + node->value() + ": " + Kut_errno_text(errno);
    return -1;
  }
  indent(st.out, st.depth);
  st.out += '<';
  st.out += node->name();
  st.out += " filename=\"";
  xml_escape(st.out, node->value());
  st.out += "\" content-transfer-encoding=\"base64\">\n";
  unsigned char buf[kLineBytes];
  int rc = 0;
  while (rc == 0) {
    std::size_t got = 0;
    // read may return fewer bytes than asked, so the loop fills a whole line unless the file ends;
    // EINTR retries.
    while (got < kLineBytes) {
      ssize_t r = ::read(fd, buf + got, kLineBytes - got);
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) {
        *st.errbuf = std::string("cannot read file ") + node->value() + ": " + Kut_errno_text(errno);
        rc = -1;
        break;
      }
      if (r == 0) break;
      got += static_cast<std::size_t>(r);
    }
    // got is 0 when the file ends on a line boundary, e.g. a 96-byte file gives two full lines and
    // then an empty read.
    if (rc != 0 || got == 0) break;
    rc = put_b64_lines(st, {buf, got});
    // A short chunk means end of file was reached inside it.
    if (got < kLineBytes) break;
  }
  ::close(fd);
  if (rc != 0) return rc;
  end_tag(st.out, st.depth, node);
  return 0;
}

int put_child(XmlWriteState& st, const XdNode* node) {
  // Kinds not listed are skipped without output; items without data and files without embedding
  // fall through to a one-line element holding the escaped value.
  switch (node->kind) {
    case XD_GROUP:
      return xml_save_list(st, node);
    case XD_ITEM:
      if (node->has_data()) return put_ddat(st, node);
      break;
    case XD_FILE:
      if (st.files) return put_embedded_file(st, node);
      break;
    default:
      return 0;
  }
  indent(st.out, st.depth);
  start_tag(st.out, node);
  // The value's size is passed, so bytes after an embedded NUL are written too, and the NUL itself
  // becomes "^@" (0x00 + 0x40).
  xml_escape(st.out, std::string_view(node->value(), node->value_size()));
  st.out += "</";
  st.out += node->name();
  st.out += ">\n";
  return maybe_flush(st);
}

int fwrite_sink(std::FILE* stream, std::span<const char> bytes, std::string& err) {
  // A short count from fwrite is the failure test; the message comes from errno.
  if (std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size()) {
    err = Kut_errno_text(errno);
    return -1;
  }
  return 0;
}

int save_piece(std::FILE* stream, std::string_view text, std::string& errbuf) {
  errbuf.clear();
  if (stream == nullptr) {
    errbuf = "NULL file pointer";
    return -1;
  }
  if (fwrite_sink(stream, text, errbuf) != 0) return -1;
  return 0;
}

}  // namespace

int XmlWriteState::flush() {
  // An empty buffer never reaches the sink; the buffer is emptied even when the sink fails.
  if (out.empty()) return 0;
  int rc = (*write)(std::span<const char>(out.data(), out.size()), *errbuf);
  out.clear();
  return rc;
}

void xml_escape(std::string& out, std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  auto plain = [](unsigned char b) {
    // Apostrophe counts as plain and is left as it is.
    return b >= 0x20 && b < 0x7f && b != '<' && b != '>' && b != '&' && b != '"';
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Runs of characters that stand for themselves are copied at once.
    std::size_t run = i;
    while (run < text.size() && plain(static_cast<unsigned char>(text[run]))) ++run;
    out.append(text.data() + i, run - i);
    if (run == text.size()) break;
    // Each continue in the switch below resumes the for loop, whose ++i steps past the escaped
    // byte.
    i = run;
    auto b = static_cast<unsigned char>(text[i]);
    switch (b) {
      case '<': out += "&lt;"; continue;
      case '>': out += "&gt;"; continue;
      case '&': out += "&amp;"; continue;
      case '"': out += "&quot;"; continue;
      case 0x09:
      case 0x0a:
      case 0x0d:
        out += "&#x";
        // Two hex digits, e.g. LF 0x0a gives "&#x0a;".
        out += kHex[b >> 4];
        out += kHex[b & 15];
        out += ';';
        continue;
      case 0x7f: out += "^?"; continue;
      default: break;
    }
    if (b < 0x20) {
      out += '^';
      // Other control bytes become a caret and the byte plus 0x40, e.g. ESC 0x1b gives "^[".
      out += static_cast<char>(b + 0x40);
    } else {
      // Only bytes 0x80-0xff reach here, so three decimal digits always suffice, e.g. 0xe9 gives
      // "&#233;".
      out += "&#";
      out += static_cast<char>('0' + b / 100);
      out += static_cast<char>('0' + b / 10 % 10);
      out += static_cast<char>('0' + b % 10);
      out += ';';
    }
  }
}

int xml_save_list(XmlWriteState& st, const XdNode* node) {
  indent(st.out, st.depth);
  start_tag(st.out, node);
  st.out += '\n';
  // A group's own value goes on its own line, one level deeper, ahead of its children.
  if (node->value_size() > 0) {
    indent(st.out, st.depth + 1);
    xml_escape(st.out, std::string_view(node->value(), node->value_size()));
    st.out += '\n';
  }
  // Children sit one level deeper; depth is restored before the failure check so it is right on
  // both paths.
  ++st.depth;
  int rc = 0;
  for (const XdNode* c = node->child; c && rc == 0; c = c->next) rc = put_child(st, c);
  --st.depth;
  if (rc != 0) return rc;
  end_tag(st.out, st.depth, node);
  return maybe_flush(st);
}

int xml_put(const XmlWriteFn& write, const XdNode* doc, bool files, std::string& errbuf) {
  errbuf.clear();
  if (doc == nullptr) {
    errbuf = "NULL data object";
    return -1;
  }
  XmlWriteState st;
  st.write = &write;
  st.errbuf = &errbuf;
  st.files = files;
  // Every top-level node starts again at depth 0; the last flush sends whatever is left.
  for (const XdNode* n = doc; n; n = n->next) {
    st.depth = 0;
    if (int rc = xml_save_list(st, n)) return rc;
  }
  return st.flush();
}

int xml_save_fp(std::FILE* stream, const XdNode* doc, bool files, std::string& errbuf) {
  errbuf.clear();
  if (doc == nullptr) {
    errbuf = "NULL object pointer";
    return -1;
  }
  if (stream == nullptr) {
    errbuf = "NULL stream pointer";
    return -1;
  }
  XmlWriteFn sink = [stream](std::span<const char> b, std::string& err) {
    return fwrite_sink(stream, b, err);
  };
  if (xml_put(sink, doc, files, errbuf) != 0) return -1;
  // Data still buffered in the stream is pushed out here so a late write failure is reported.
  if (std::fflush(stream) != 0) {
    errbuf = Kut_errno_text(errno);
    return -1;
  }
  return 0;
}

int xml_save(const std::string& path, const XdNode* doc, bool files, std::string& errbuf) {
  errbuf.clear();
  if (doc == nullptr) {
    errbuf = "NULL object pointer";
    return -1;
  }
  // Standard output is written but never closed.
  if (path == "-") return xml_save_fp(stdout, doc, files, errbuf);
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (f == nullptr) {
    errbuf = "cannot open output file " + path + ": " + Kut_errno_text(errno);
    return -1;
  }
  int rc = xml_save_fp(f, doc, files, errbuf);
  // A close failure is reported only when writing succeeded, so an earlier message is kept.
  if (std::fclose(f) != 0 && rc == 0) {
    errbuf = Kut_errno_text(errno);
    rc = -1;
  }
  return rc;
}

int xml_save_beg(std::FILE* stream, std::string_view name, std::string& errbuf) {
  // A null stream with an empty name still reaches save_piece and fails.
  if (stream != nullptr && name.empty()) {
    errbuf.clear();
    return 0;
  }
  std::string tag("<");
  tag.append(name).append(">\n");
  return save_piece(stream, tag, errbuf);
}

int xml_save_end(std::FILE* stream, std::string_view name, std::string& errbuf) {
  if (stream != nullptr && name.empty()) {
    errbuf.clear();
    return 0;
  }
  std::string tag("</");
  tag.append(name).append(">\n");
  return save_piece(stream, tag, errbuf);
}

int xml_save_ent(std::FILE* stream, const XdNode* node, std::string& errbuf) {
  errbuf.clear();
  if (stream == nullptr) {
    errbuf = "NULL file pointer";
    return -1;
  }
  if (node == nullptr) {
    errbuf = "NULL object pointer";
    return -1;
  }
  XmlWriteFn sink = [stream](std::span<const char> b, std::string& err) {
    return fwrite_sink(stream, b, err);
  };
  XmlWriteState st;
  st.write = &sink;
  st.errbuf = &errbuf;
  // Depth 1 places the entry under the tag from xml_save_beg; files stays false, so file nodes are
  // written as paths.
  st.depth = 1;
  if (xml_save_list(st, node) != 0 || st.flush() != 0) return -1;
  return 0;
}

int xml_save_prolog() { return 0; }
int xml_save_epilog() { return 0; }
