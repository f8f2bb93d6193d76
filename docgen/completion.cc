/*
 * Generates the bash and zsh completion scripts as text from the command model. Both scripts start
 * with the same helper (kNames), which runs the program's list command with the line's global
 * options and keeps the names from its dest= and class= lines. The main function scans past global
 * options to the command word. A case on the lowercased command then sets that command's option
 * letters, sub-commands and names flag. A second case on "command sub" swaps in the sub-command's
 * own options. The helpers below turn option lists into "-x" words and zsh 'name:description'
 * items.
 */
#include "docgen/completion.h"

#include <cctype>

namespace {

// The cast to unsigned char keeps std::tolower defined for bytes above 127. The case labels are
// written lowercased so that they match ${cmd,,} and ${(L)cmd} in the scripts, which makes command
// matching case-insensitive.
std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// "-a -b" of the options; with_arg: only those that take an argument.
std::string letters(const std::vector<DocOption>& options, bool with_arg) {
  // Take -r (argument) and -f (none): with_arg false gives "-r -f", true gives "-r". The scripts
  // test " $argopts " against " $prev ", so the single spaces make that a whole-word match.
  std::string out;
  for (const DocOption& o : options) {
    if (with_arg && !o.arg) continue;
    if (!out.empty()) out += ' ';
    out += '-';
    out += o.letter;
  }
  return out;
}

std::string sub_words(const DocCommand& cmd) {
  std::string out;
  // Space-separated sub-command names, used directly as a bash compgen -W word list.
  for (const DocSub& sub : cmd.subs) out += (out.empty() ? "" : " ") + sub.name;
  return out;
}

// What a usage line says an option does: the text after the option and its
// argument name, blanks squeezed; "" for none.
std::string what_it_does(const DocOption& o) {
  // Only the first usage line is read. The option is taken to start at its first '-', so the text
  // begins two characters later, after the letter.
  std::string line = o.usage.substr(0, o.usage.find('\n'));
  const std::size_t dash = line.find('-');
  if (dash == std::string::npos) return "";
  std::size_t at = dash + 2;
  // With an argument, the position moves past the blanks and then to the blank after the argument
  // name. For "  -r reason   Disable it": dash 2, at 4, then 5, then 11, and the result is
  // "Disable it".
  if (o.arg) {
    at = line.find_first_not_of(' ', at);
    at = at == std::string::npos ? line.size() : line.find(' ', at);
  }
  // This yields "" when the line ends at the letter or at the argument name. The at >= size check
  // also keeps substr from throwing on a line like "-r".
  if (at == std::string::npos || at >= line.size()) return "";
  std::string out;
  for (char c : line.substr(at)) {
    // Leading blanks are dropped and each run of blanks becomes one, which leaves at most one
    // trailing blank to trim.
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// A word for a zsh _describe array: 'name:description', with ':' and "'"
// escaped.
std::string zsh_item(const std::string& name, const std::string& description) {
  // The whole word sits in single quotes, and an embedded quote becomes '\''. Colons are escaped
  // only in the name, since _describe splits at the first unescaped colon. Name "a:b" with "it's"
  // gives 'a\:b:it'\''s'.
  std::string out = "'";
  auto put = [&out](const std::string& text, bool colon) {
    for (char c : text) {
      if (c == '\'') {
        out += "'\\''";
      } else {
        if (c == ':' && colon) out += '\\';
        out += c;
      }
    }
  };
  put(name, true);
  // With an empty description no colon is written, so the item is the bare name.
  if (!description.empty()) {
    out += ':';
    put(description, false);
  }
  return out + "'";
}

std::string zsh_options(const std::vector<DocOption>& options) {
  std::string out;
  // Each item is preceded by a space. An unlisted option has empty usage, so it is offered without
  // a description.
  for (const DocOption& o : options) out += " " + zsh_item(std::string("-") + o.letter, what_it_does(o));
  return out;
}

// With the globals U, H, Z, V, W: false gives "-U -H -Z -V -W", true gives "-U -H -Z".
std::string global_letters(bool with_arg) {
  std::string out;
  for (const DocGlobal& g : doc_globals()) {
    if (with_arg && !g.arg) continue;
    out += (out.empty() ? "-" : " -") + std::string(1, g.letter);
  }
  return out;
}

// The names of the configured server, as both shells run it: "list" with
// the global options of the line; dest= and class= lines give the names.
constexpr const char* kNames =
    R"(  local prog=$1; shift
  command -v "$prog" >/dev/null 2>&1 || prog=tqxadmin
  if command -v timeout >/dev/null 2>&1; then
    timeout 5 "$prog" "$@" list 2>/dev/null
  else
    "$prog" "$@" list 2>/dev/null
  fi | sed -n 's/^\(dest\|class\)=\([^ ]*\).*/\2/p'
)";

}  // namespace

std::string doc_bash_completion(const std::vector<DocCommand>& commands) {
  std::string out =
      "# bash completion for tqxadmin, generated from its command and option tables.\n"
      "_tqxadmin_names() {\n" + std::string(kNames) + "}\n\n";
  out += "_tqxadmin() {\n";
  out += "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n";
  out += "  local i=1 cmd= globals=()\n";
  out += "  while (( i < COMP_CWORD )); do\n";
  out += "    case ${COMP_WORDS[i]} in\n";
  out += "      -H|-U|-Z) globals+=(\"${COMP_WORDS[i]}\" \"${COMP_WORDS[i+1]}\"); (( i += 2 )); continue ;;\n";
  out += "      -[HUZ]*) globals+=(\"${COMP_WORDS[i]}\") ;;\n";
  out += "      -*) ;;\n";
  // The first word not starting with '-' is the command, and i is left at its index for the
  // sub-command scan.
  out += "      *) cmd=${COMP_WORDS[i]}; break ;;\n";
  out += "    esac\n    (( i++ ))\n  done\n";
  out += "  if [[ -z $cmd ]]; then\n";
  // Right after a global that takes an argument, nothing is offered. The lambda builds "-U|-H|-Z"
  // from doc_globals.
  out += "    case $prev in " + [] {
    std::string alts;
    for (const DocGlobal& g : doc_globals()) {
      if (g.arg) alts += (alts.empty() ? "-" : "|-") + std::string(1, g.letter);
    }
    return alts;
  }() + ") return ;; esac\n";
  out += "    if [[ $cur == -* ]]; then\n";
  out += "      COMPREPLY=($(compgen -W \"" + global_letters(false) + " -help -helpall -version\" -- \"$cur\"))\n";
  out += "    else\n      COMPREPLY=($(compgen -W \"";
  for (std::size_t k = 0; k < commands.size(); ++k) out += (k ? " " : "") + commands[k].name;
  out += "\" -- \"$cur\"))\n    fi\n    return\n  fi\n";

  // names is set only for commands flagged names_destinations, and subs only for commands that
  // have sub-commands.
  out += "  local opts= argopts= subs= names=0\n";
  out += "  case ${cmd,,} in\n";
  for (const DocCommand& cmd : commands) {
    out += "    " + lower(cmd.name) + ") opts=\"" + letters(cmd.options, false) + "\"; argopts=\"" +
           letters(cmd.options, true) + "\"";
    if (!cmd.subs.empty()) out += "; subs=\"" + sub_words(cmd) + "\"";
    if (cmd.names_destinations) out += "; names=1";
    out += " ;;\n";
  }
  out += "  esac\n";
  // The sub-command: the first operand after the command's own options.
  out += "  if [[ -n $subs ]]; then\n";
  // The scan starts after the command word. An option listed in argopts skips its value too, so
  // "-r reason start" finds "start" and not "reason".
  out += "    local j=$((i + 1)) sub=\n";
  out += "    while (( j < COMP_CWORD )); do\n";
  out += "      local w=${COMP_WORDS[j]}\n";
  out += "      if [[ $w == -? && \" $argopts \" == *\" $w \"* ]]; then (( j += 2 )); continue; fi\n";
  out += "      if [[ $w != -* ]]; then sub=$w; break; fi\n";
  out += "      (( j++ ))\n    done\n";
  out += "    if [[ -z $sub ]]; then\n";
  // If the word before the cursor is an option that takes an argument, its value is not completed
  // as a sub-command.
  out += "      if [[ \" $argopts \" == *\" $prev \"* ]]; then return; fi\n";
  out += "      if [[ $cur == -* ]]; then COMPREPLY=($(compgen -W \"$opts -help -helpall\" -- \"$cur\"));\n";
  out += "      else COMPREPLY=($(compgen -W \"$subs\" -- \"$cur\")); fi\n";
  out += "      return\n    fi\n";
  // Once a sub-command is found, the command-level options are cleared. A sub-command with no
  // branch below then offers only -help and -helpall.
  out += "    opts= argopts=\n";
  out += "    case \"${cmd,,} ${sub,,}\" in\n";
  for (const DocCommand& cmd : commands) {
    for (const DocSub& sub : cmd.subs) {
      // Sub-commands without options get no branch, so their opts and argopts stay empty.
      if (sub.options.empty()) continue;
      out += "      \"" + lower(cmd.name) + " " + lower(sub.name) + "\") opts=\"" + letters(sub.options, false) +
             "\"; argopts=\"" + letters(sub.options, true) + "\" ;;\n";
    }
  }
  out += "    esac\n  fi\n";
  // The value of an option that takes an argument is completed as a file name.
  out += "  if [[ -n $argopts && \" $argopts \" == *\" $prev \"* ]]; then\n";
  out += "    COMPREPLY=($(compgen -f -- \"$cur\")); return\n  fi\n";
  out += "  if [[ $cur == -* ]]; then\n";
  out += "    COMPREPLY=($(compgen -W \"$opts -help -helpall\" -- \"$cur\")); return\n  fi\n";
  out += "  if (( names )); then\n";
  // COMP_WORDS[0] is the program as typed. The helper falls back to the fixed name when that word
  // is not on PATH.
  out += "    COMPREPLY=($(compgen -W \"$(_tqxadmin_names \"${COMP_WORDS[0]}\" \"${globals[@]}\")\" -- \"$cur\"))\n";
  out += "    return\n  fi\n";
  out += "  COMPREPLY=($(compgen -f -- \"$cur\"))\n";
  out += "}\n\ncomplete -F _tqxadmin tqxadmin\n";
  return out;
}

// Same structure as the bash script, but with _describe, so options and commands are shown with
// their descriptions.
std::string doc_zsh_completion(const std::vector<DocCommand>& commands) {
  std::string out = "#compdef tqxadmin\n# zsh completion for tqxadmin, generated from its command and option tables.\n\n";
  out += "_tqxadmin_names() {\n" + std::string(kNames) + "}\n\n";
  out += "_tqxadmin() {\n";
  out += "  local -a commands globals gopts opts subs\n";
  out += "  commands=(";
  for (const DocCommand& cmd : commands) {
    std::string d;
    // Runs of blanks in the description are squeezed to one before quoting.
    for (char c : cmd.description) {
      if (c != ' ' || d.empty() || d.back() != ' ') d += c;
    }
    out += "\n    " + zsh_item(cmd.name, d);
  }
  out += "\n  )\n  gopts=(";
  for (const DocGlobal& g : doc_globals()) out += " " + zsh_item(std::string("-") + g.letter, g.description);
  out += ")\n";
  // zsh words is 1-based and words[1] is the program, so the scan starts at 2 and stops before
  // CURRENT, the cursor word.
  out += "  local i=2 cmd=\n";
  out += "  while (( i < CURRENT )); do\n";
  out += "    case $words[i] in\n";
  out += "      -[HUZ]) globals+=($words[i] $words[i+1]); (( i += 2 )); continue ;;\n";
  out += "      -[HUZ]*) globals+=($words[i]) ;;\n";
  out += "      -*) ;;\n";
  out += "      *) cmd=$words[i]; break ;;\n";
  out += "    esac\n    (( i++ ))\n  done\n";
  out += "  if [[ -z $cmd ]]; then\n";
  // Returning 1 after a global that takes an argument leaves its value to zsh's default handling.
  out += "    case $words[CURRENT-1] in -[HUZ]) return 1 ;; esac\n";
  out += "    if [[ $PREFIX == -* ]]; then _describe -t options 'global option' gopts\n";
  out += "    else _describe -t commands 'tqxadmin command' commands; fi\n";
  out += "    return\n  fi\n";
  out += "  local argopts= names=0\n";
  out += "  case ${(L)cmd} in\n";
  for (const DocCommand& cmd : commands) {
    out += "    " + lower(cmd.name) + ") opts=(" + zsh_options(cmd.options) + " ); argopts='" +
           letters(cmd.options, true) + "'";
    if (!cmd.subs.empty()) {
      out += "; subs=(";
      for (const DocSub& sub : cmd.subs) out += " " + zsh_item(sub.name, sub.description);
      out += " )";
    }
    if (cmd.names_destinations) out += "; names=1";
    out += " ;;\n";
  }
  out += "  esac\n";
  // ${#subs} is the element count. subs stays empty for commands without sub-commands because it
  // is declared local with no value.
  out += "  if (( ${#subs} )); then\n";
  out += "    local j=$((i + 1)) sub=\n";
  out += "    while (( j < CURRENT )); do\n";
  out += "      if [[ $words[j] == -? && \" $argopts \" == *\" $words[j] \"* ]]; then (( j += 2 )); continue; fi\n";
  out += "      if [[ $words[j] != -* ]]; then sub=$words[j]; break; fi\n";
  out += "      (( j++ ))\n    done\n";
  out += "    if [[ -z $sub ]]; then\n";
  out += "      [[ \" $argopts \" == *\" $words[CURRENT-1] \"* ]] && return 1\n";
  out += "      if [[ $PREFIX == -* ]]; then _describe -t options 'option' opts\n";
  out += "      else _describe -t subcommands 'sub-command' subs; fi\n";
  out += "      return\n    fi\n";
  out += "    opts=() argopts=\n";
  out += "    case \"${(L)cmd} ${(L)sub}\" in\n";
  for (const DocCommand& cmd : commands) {
    for (const DocSub& sub : cmd.subs) {
      if (sub.options.empty()) continue;
      out += "      \"" + lower(cmd.name) + " " + lower(sub.name) + "\") opts=(" + zsh_options(sub.options) +
             " ); argopts='" + letters(sub.options, true) + "' ;;\n";
    }
  }
  out += "    esac\n  fi\n";
  out += "  if [[ -n $argopts && \" $argopts \" == *\" $words[CURRENT-1] \"* ]]; then _files; return; fi\n";
  out += "  if [[ $PREFIX == -* ]]; then _describe -t options 'option' opts; return; fi\n";
  out += "  if (( names )); then\n";
  out += "    local -a found\n";
  // (f) splits the helper's output into one name per line.
  out += "    found=(${(f)\"$(_tqxadmin_names $words[1] $globals)\"})\n";
  // When the server gives no names, control falls through to _files, unlike bash, which offers an
  // empty list.
  out += "    (( ${#found} )) && compadd -a found && return\n";
  out += "  fi\n";
  out += "  _files\n";
  // The script calls its function once when loaded, the form a #compdef file uses.
  out += "}\n\n_tqxadmin \"$@\"\n";
  return out;
}
