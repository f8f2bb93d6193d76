// tqxadmin-docgen: writes the manual page or a shell completion of tqxadmin,
// made from its command and option tables.
//
// usage: tqxadmin-docgen man|bash|zsh FILE
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "admin/version.h"
#include "docgen/completion.h"
#include "docgen/doc_model.h"
#include "docgen/man_page.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tqxadmin-docgen man|bash|zsh FILE\n");
    return 2;
  }
  const std::string_view what = argv[1];
  const std::vector<DocCommand> commands = doc_commands();
  std::string text;
  if (what == "man") {
    char version[32];
    text = doc_man_page(commands, Kut_version_string(version, sizeof version));
  } else if (what == "bash") {
    text = doc_bash_completion(commands);
  } else if (what == "zsh") {
    text = doc_zsh_completion(commands);
  } else {
    std::fprintf(stderr, "tqxadmin-docgen: unknown output %s\n", argv[1]);
    return 2;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    std::fprintf(stderr, "tqxadmin-docgen: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
