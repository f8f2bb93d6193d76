// bare_expat: parses an XML file with expat and handlers that do nothing,
// the floor for any program that reads the same document.
//
//   bare_expat FILE
//
// Exit status 0 when the document is well formed, 1 otherwise.

#include <expat.h>

#include <cstdio>
#include <memory>

namespace {

void on_start(void* /*data*/, const XML_Char* /*name*/, const XML_Char** /*atts*/) {}
void on_end(void* /*data*/, const XML_Char* /*name*/) {}
void on_text(void* /*data*/, const XML_Char* /*text*/, int /*len*/) {}

struct ParserFree {
  void operator()(XML_Parser p) const { XML_ParserFree(p); }
};
struct FileClose {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: bare_expat FILE\n", stderr);
    return 2;
  }
  std::unique_ptr<std::FILE, FileClose> in(std::fopen(argv[1], "rb"));
  if (!in) {
    std::perror(argv[1]);
    return 1;
  }
  std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreate(nullptr));
  XML_SetElementHandler(parser.get(), on_start, on_end);
  XML_SetCharacterDataHandler(parser.get(), on_text);
  constexpr int kChunk = 64 * 1024;
  for (;;) {
    void* buf = XML_GetBuffer(parser.get(), kChunk);
    if (buf == nullptr) return 1;
    const std::size_t n = std::fread(buf, 1, kChunk, in.get());
    const bool last = n < static_cast<std::size_t>(kChunk);
    if (XML_ParseBuffer(parser.get(), static_cast<int>(n), last ? 1 : 0) != XML_STATUS_OK) {
      std::fprintf(stderr, "%s: line %lu: %s\n", argv[1], XML_GetCurrentLineNumber(parser.get()),
                   XML_ErrorString(XML_GetErrorCode(parser.get())));
      return 1;
    }
    if (last) break;
  }
  return 0;
}
