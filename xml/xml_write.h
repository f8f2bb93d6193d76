// Writing a document tree as XML text.
//
// The text form: no XML declaration, one element per line, one TAB of
// indentation per level, every byte outside printable ASCII escaped (numeric
// references for TAB, LF, CR and 0x80-0xFF, "^" and a letter for the other
// control bytes), and data blocks and embedded files as base64 in lines of 48
// bytes. The output is therefore pure 7-bit ASCII.
#pragma once

#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "xml/xd.h"

// A byte sink: takes the bytes and returns 0, or a non-zero value (with a
// message in err) that stops the writer and becomes its result.
using XmlWriteFn = std::function<int(std::span<const char> bytes, std::string& err)>;

// The state of one writing call. Output is gathered and handed to the sink in
// pieces of a few kilobytes and at the end.
struct XmlWriteState {
  const XmlWriteFn* write = nullptr;
  std::string* errbuf = nullptr;
  const char* encoding = "UTF-8";
  int depth = 0;
  bool files = false;
  std::string out;

  // Hands the gathered text to the sink; 0 or the sink's result.
  int flush();
};

// Appends text escaped for the document to out.
void xml_escape(std::string& out, std::string_view text);

// Writes every top-level node of doc (following the next links), each as a
// group. With files set, file nodes carry the file's contents; otherwise only
// their path. 0, or the first failure with a message in errbuf (emptied
// first); a null doc gives -1 and "NULL data object".
int xml_put(const XmlWriteFn& write, const XdNode* doc, bool files, std::string& errbuf);

// Writes one node as a group, with its subtree, at st.depth. 0 or a failure.
int xml_save_list(XmlWriteState& st, const XdNode* node);

// xml_put to the file at path (created or truncated; "-" is standard output).
// 0, or -1 with "cannot open output file %s: %s" or the system's text of a
// failed write.
int xml_save(const std::string& path, const XdNode* doc, bool files, std::string& errbuf);
// The same on an open stream.
int xml_save_fp(std::FILE* stream, const XdNode* doc, bool files, std::string& errbuf);

// A document piece by piece: the start tag line, any number of entries (each
// one group at depth 1, file nodes as their paths), the end tag line.
// xml_save_beg and xml_save_end write nothing for an empty name. A null
// stream gives -1 and "NULL file pointer".
int xml_save_beg(std::FILE* stream, std::string_view name, std::string& errbuf);
int xml_save_ent(std::FILE* stream, const XdNode* node, std::string& errbuf);
int xml_save_end(std::FILE* stream, std::string_view name, std::string& errbuf);

// The text form has neither prolog nor epilog: both write nothing, return 0.
int xml_save_prolog();
int xml_save_epilog();
