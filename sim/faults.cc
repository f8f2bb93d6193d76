// Parsing of faults files.

#include "sim/faults.h"

#include <cerrno>
#include <charconv>
#include <fstream>
#include <sstream>
#include <vector>

#include "util/errno_text.h"

namespace {

struct Directive {
  const char* name;
  SimFaultKind kind;
};
// parse_line scans every row and keeps the last match, so each word must appear only once. Words
// are compared exactly, so "Delay" is unknown.
constexpr Directive kDirectives[] = {
    {"ok", SimFaultKind::ok},           {"delay", SimFaultKind::delay},
    {"close", SimFaultKind::close},     {"garbage", SimFaultKind::garbage},
    {"headers", SimFaultKind::headers}, {"truncate", SimFaultKind::truncate},
    {"huge", SimFaultKind::huge},       {"endless", SimFaultKind::endless},
    {"drip", SimFaultKind::drip},       {"endless-file", SimFaultKind::endless_file},
    {"deep", SimFaultKind::deep},       {"entities", SimFaultKind::entities},
    {"ctlmsg", SimFaultKind::ctlmsg},
};

// Accepts only "x" followed by a positive decimal count with nothing after it. "x3" gives 3, while
// "x", "x0", "x-1" and "x3s" are refused.
bool parse_count(const std::string& word, int& count) {
  if (word.size() < 2 || word[0] != 'x') return false;
  const char* end = word.data() + word.size();
  auto [p, ec] = std::from_chars(word.data() + 1, end, count);
  return ec == std::errc() && p == end && count > 0;
}

int parse_line(const std::string& line, SimFault& f, std::string& err) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  // The repeat count is taken off the end before the arguments are counted, so "deep 300 x2"
  // checks as "deep 300". A lone "x2" is never a count, so it stays as the directive word and is
  // refused as unknown.
  if (words.size() > 1 && parse_count(words.back(), f.count)) words.pop_back();
  const Directive* d = nullptr;
  for (const Directive& row : kDirectives) {
    if (words[0] == row.name) d = &row;
  }
  if (d == nullptr) {
    err = "unknown directive " + words[0];
    return -1;
  }
  f.kind = d->kind;
  // These defaults are set before the argument is read, so an argument replaces them. huge keeps
  // the struct's 32 MiB.
  if (f.kind == SimFaultKind::drip) f.seconds = 1;
  if (f.kind == SimFaultKind::deep) f.bytes = 100000;
  const bool takes_arg = f.kind == SimFaultKind::delay || f.kind == SimFaultKind::huge ||
                         f.kind == SimFaultKind::drip || f.kind == SimFaultKind::deep;
  // delay needs exactly one argument, and huge, drip and deep take at most one. Every other kind
  // takes none, so "close now" is refused.
  if (words.size() > (takes_arg ? 2u : 1u) || (f.kind == SimFaultKind::delay && words.size() != 2)) {
    err = "wrong number of arguments for " + words[0];
    return -1;
  }
  if (words.size() == 2) {
    const std::string& arg = words[1];
    char* end = nullptr;
    errno = 0;
    if (f.kind == SimFaultKind::delay || f.kind == SimFaultKind::drip) {
      // strtod must consume the whole word, so "soon" is refused. Seconds must lie within 0..3600,
      // and a drip needs at least 0.001.
      f.seconds = std::strtod(arg.c_str(), &end);
      if (*end != '\0' || errno != 0 || f.seconds < 0 || f.seconds > 3600 ||
          (f.kind == SimFaultKind::drip && f.seconds < 0.001)) {
        err = "invalid delay " + arg;
        return -1;
      }
    } else {
      // strtoull negates a leading minus in unsigned arithmetic, so "-5" becomes a value above
      // 2^32 and is refused. Accepted sizes run from 1 to 2^32.
      const unsigned long long n = std::strtoull(arg.c_str(), &end, 10);
      if (*end != '\0' || errno != 0 || n == 0 || n > (1ull << 32)) {
        err = "invalid size " + arg;
        return -1;
      }
      f.bytes = static_cast<std::size_t>(n);
    }
  }
  return 0;
}

}  // namespace

// Directives are appended to out, which is not cleared first. On a bad line, the directives from
// earlier lines stay there.
int sim_faults_parse(const std::string& text, SimFaults& out, std::string& err) {
  std::istringstream in(text);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    // Every line is counted, blank and comment lines too, so the number in err is the line's
    // number in the file.
    ++number;
    const auto first = line.find_first_not_of(" \t\r");
    // Leading spaces, tabs and CRs are skipped before looking for "#", so indented comments and
    // CRLF blank lines are passed over.
    if (first == std::string::npos || line[first] == '#') continue;
    SimFault f;
    if (parse_line(line, f, err) != 0) {
      err = "line " + std::to_string(number) + ": " + err;
      return -1;
    }
    out.push_back(f);
  }
  return 0;
}

int sim_faults_load(const std::string& path, SimFaults& out, std::string& err) {
  std::ifstream in(path);
  if (!in) {
    err = "cannot open faults file " + path + ": " + Kut_errno_text(errno);
    return -1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // On a parse failure the path is put in front, giving "<path>: line N: ...".
  if (sim_faults_parse(text.str(), out, err) != 0) {
    err = path + ": " + err;
    return -1;
  }
  return 0;
}

SimFault sim_faults_next(SimFaults& faults) {
  // An empty queue gives a default SimFault of kind ok, so every request after the script is
  // answered normally.
  if (faults.empty()) return SimFault{};
  SimFault f = faults.front();
  // The queued row counts down and is removed when it reaches zero, while the copy handed out
  // always has count 1. "close x2" therefore gives close twice, then the next row.
  if (--faults.front().count <= 0) faults.pop_front();
  f.count = 1;
  return f;
}
