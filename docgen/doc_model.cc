/*
 * Builds the documentation model from the command table and the documentation registry. For each
 * command, in table order, it looks up the command's doc entry and calls its options function to
 * get the synopsis, option rows and -helpall lines. It then copies the sub-command rows with their
 * options. Global options come from the fixed table below. names_destinations is derived from
 * synopsis words, and only for commands without sub-commands.
 */
#include "docgen/doc_model.h"

#include <iterator>

#include "admin/command_docs.h"
#include "admin/command_table.h"

namespace {

// arg is true exactly when value is non-null; doc_model_test checks this.
constexpr DocGlobal kGlobals[] = {
    {'U', true, "user", "Act as this user (the client id sent with every request)."},
    {'H', true, "host[:port]", "The server to connect to, with its administration port."},
    {'Z', true, "key=value[;...]", "Set fields of the session context (see SETTINGS), such as Timeout=N."},
    {'V', false, nullptr, "Print the version and run nothing."},
    {'W', false, nullptr, "Print who the program acts as (the who-string) and exit."},
};

// An unlisted row still yields an accepted option, with empty usage and no usage lines. A row
// whose letter is 0 adds usage lines only. Sub-commands pass a null usage.
std::vector<DocOption> options_of(const AdmOptsDoc& doc, std::vector<std::string>* usage) {
  std::vector<DocOption> out;
  for (const AdmOptDoc& row : doc.rows) {
    const bool listed = row.level != ADM_UNLISTED;
    if (listed && usage != nullptr) {
      for (std::string& line : doc_lines(row.usage)) usage->push_back(std::move(line));
    }
    if (row.letter != 0) out.push_back({row.letter, row.arg, listed, listed ? row.usage : std::string()});
  }
  return out;
}

// This is a substring test, so "devices" and "destination" also count. "[options] device ..."
// gives true.
bool names_destinations(const std::string& synopsis) {
  for (const char* word : {"device", "dest", "class"}) {
    if (synopsis.find(word) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

std::span<const DocGlobal> doc_globals() { return kGlobals; }

std::vector<std::string> doc_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Using <= keeps a final empty line, so "a\nb\n" gives {"a","b",""} and "" gives {""}.
  while (start <= text.size()) {
    const std::size_t nl = text.find('\n', start);
    if (nl == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  return lines;
}

std::vector<DocCommand> doc_commands() {
  std::vector<DocCommand> out;
  for (const AdmCommand& row : adm_commands()) {
    DocCommand cmd;
    cmd.name = row.name;
    cmd.description = row.description;
    cmd.hidden = row.hidden != 0;
    if (const AdmCmdDoc* doc = adm_find_cmd_doc(row.name); doc != nullptr) {
      if (doc->options != nullptr) {
        const AdmOptsDoc opts = doc->options();
        cmd.synopsis = opts.synopsis;
        cmd.options = options_of(opts, &cmd.usage);
      }
      if (doc->subs != nullptr) {
        // The sub-command table's usage is used only when the options table gave no synopsis.
        if (cmd.synopsis.empty() && doc->subs->usage != nullptr) cmd.synopsis = doc->subs->usage;
        for (const AdmSubCmd& sub : doc->subs->rows) {
          DocSub s{sub.name, sub.synopsis, sub.description, {}};
          if (sub.options != nullptr) s.options = options_of(sub.options(), nullptr);
          cmd.subs.push_back(std::move(s));
        }
      }
    }
    // Commands with sub-commands are never flagged, whatever their synopsis says.
    cmd.names_destinations = cmd.subs.empty() && names_destinations(cmd.synopsis);
    out.push_back(std::move(cmd));
  }
  return out;
}
