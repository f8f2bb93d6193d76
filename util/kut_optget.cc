/*
 * Parses command-line options one character per call and keeps its position in program-wide
 * variables between calls, so several parsers can share one argv. opt_pos remembers where the next
 * letter is inside a grouped argument like "-VW". Each return either moves opt_pos along or sets
 * it to 0 and advances voptind. A new argv needs Kut_opt_reset first, because the position
 * otherwise carries over.
 */
#include "util/kut_optget.h"

#include <cstring>
#include <string>

int voptind = 0;
const char* voptarg = nullptr;
int voptopt = 0;
int voptsw = 0;

namespace {

// Position of the next option character inside argv[voptind]; 0 means the
// next call starts on a new argument.
std::size_t opt_pos = 0;
std::string opt_switches = "-";
std::string opt_errmsg;

void set_error(const char* what, int c) {
  opt_errmsg = what;
  opt_errmsg += " -- ";
  // The message stays until the next error; a successful call leaves it unchanged.
  opt_errmsg += static_cast<char>(c);
}

// The index of option letter c in options, skipping the ":" markers, or npos.
std::size_t find_option(std::string_view options, int c) {
  for (std::size_t i = 0; i < options.size(); ++i) {
    // Skipping ':' means ':' can never be an option letter: "-:" is invalid even when options
    // contains ':'.
    if (options[i] != ':' && static_cast<unsigned char>(options[i]) == c) return i;
  }
  return std::string_view::npos;
}

}  // namespace

int Kut_optget(int argc, char* const* argv, std::string_view options) {
  // Cleared on every call, so voptarg is set only by options that take an argument.
  voptarg = nullptr;
  if (voptind == 0) {
    voptind = 1;
    opt_pos = 0;
  }
  if (argv == nullptr || voptind >= argc || argv[voptind] == nullptr) {
    opt_pos = 0;
    return -1;
  }
  const char* arg = argv[voptind];
  if (opt_pos == 0) {
    // An empty argument, an operand or a lone switch such as "-" ends the options without
    // advancing voptind, so the caller finds that argument at voptind.
    if (arg[0] == '\0' || opt_switches.find(arg[0]) == std::string::npos || arg[1] == '\0') {
      return -1;
    }
    voptsw = static_cast<unsigned char>(arg[0]);
    opt_pos = 1;
  }

  voptopt = static_cast<unsigned char>(arg[opt_pos++]);
  // A repeated switch ends the options and consumes the argument. "--" skips to the next argument,
  // and in "-f-g" the second '-' stops parsing before 'g'.
  if (voptopt == voptsw) {
    opt_pos = 0;
    ++voptind;
    return -1;
  }
  if (voptopt >= '0' && voptopt <= '9' && options.find('#') != std::string_view::npos) {
    // opt_pos already points past the digit, hence the -1. For "-30" voptarg is "30", and the rest
    // of the argument is used up.
    voptarg = arg + opt_pos - 1;
    opt_pos = 0;
    ++voptind;
    return '#';
  }
  // Advancing here, before the letter is looked up, lets the argument check below see whether
  // anything of the current argument is left. It also keeps an invalid letter from stopping the
  // parse: "-xf" reports x, then returns f.
  if (arg[opt_pos] == '\0') {
    opt_pos = 0;
    ++voptind;
  }

  std::size_t at = find_option(options, voptopt);
  if (at == std::string_view::npos) {
    set_error("invalid option", voptopt);
    return -2;
  }
  if (at + 1 < options.size() && options[at + 1] == ':') {
    // Reachable only when nothing of the current argument is left, since otherwise voptind still
    // points at it.
    if (voptind >= argc) {
      set_error("option requires an argument", voptopt);
      return -3;
    }
    // The next argument is taken whatever it looks like, so "-H -V" gives H with argument "-V".
    voptarg = opt_pos != 0 ? arg + opt_pos : argv[voptind];
    opt_pos = 0;
    ++voptind;
  }
  return voptopt;
}

const char* Kut_opt_errmsg() { return opt_errmsg.c_str(); }

void Kut_opt_reset() {
  voptind = 0;
  // The switch set and the last error message are left as they were.
  opt_pos = 0;
}

void Kut_opt_switches(std::string_view set) { opt_switches.assign(set); }

char* Kut_get_progname(char* dst, std::size_t size, const char* argv0) {
  if (dst == nullptr || size == 0) return dst;
  std::string_view name = argv0 != nullptr ? argv0 : "";
  std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  // Leaves room for the terminator: with size 4, "/bin/tqxadmin" gives "tqx".
  std::size_t n = name.size() < size - 1 ? name.size() : size - 1;
  std::memcpy(dst, name.data(), n);
  dst[n] = '\0';
  return dst;
}
