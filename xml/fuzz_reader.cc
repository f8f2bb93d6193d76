// Fuzz target: the document reader, then the object mapping and the writer
// on whatever tree it accepts. Received files go to a private directory that
// is emptied after every input.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "object/tqx.h"
#include "xml/xml_obj.h"
#include "xml/xml_read.h"
#include "xml/xml_write.h"

namespace {

const std::string& spool() {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/fuzzxmlXXXXXX";
    return std::string(mkdtemp(tmpl) ? tmpl : "/tmp");
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string err;
  XdPtr tree(xml_get(xml_memory_source(text), spool(), "", err));
  if (tree) {
    std::string out;
    XmlWriteFn sink = [&out](std::span<const char> b, std::string&) {
      out.append(b.data(), b.size());
      return 0;
    };
    xml_put(sink, tree.get(), false, err);
    for (unsigned char c : out) {
      if (c >= 0x80) __builtin_trap();  // the text form is 7-bit ASCII
    }
    TqxPtr obj(xml_xd_to_obj(tree.get(), err));
  }
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(spool(), ec)) {
    std::filesystem::remove(entry.path(), ec);
  }
  return 0;
}
