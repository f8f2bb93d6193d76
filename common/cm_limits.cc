/*
 * Holds the program-wide limits and the settings rows that change them. Each row's setter parses
 * the value with cm_parse_limit and stores it in the limits object, except MaxIniFile, which goes
 * to the INI reader's file size limit. A refused value is reported as the context's problem and
 * leaves the old value in place.
 */
#include "common/cm_limits.h"

#include <string>
#include <string_view>

#include "common/context.h"
#include "config/ini.h"

namespace {

// Created on first call and shared by the setters, cm_limits and cm_limits_reset.
CmLimits& limits() {
  static CmLimits value;
  return value;
}

// Stores a parsed value, or reports the setting that was refused.
template <typename T>
void set_limit(const char* name, const char* value, bool sizes, T& slot) {
  std::int64_t n = 0;
  if (!cm_parse_limit(value, sizes, n)) {
    cm_context_problem(std::string("Invalid value \"") + (value ? value : "") + "\" for " + name + ": " +
                       (sizes ? "a size such as 4096, 64k, 16m or 1g" : "a number of seconds from 1 on"));
    return;
  }
  // The parser's ranges fit each slot: seconds stay at or below 0x7fffffff for the int field.
  slot = static_cast<T>(n);
}

void set_max_response(TqxObj*, int, const char* value) {
  set_limit("MaxResponse", value, true, limits().max_response);
}

void set_max_recv_files(TqxObj*, int, const char* value) {
  set_limit("MaxRecvFiles", value, true, limits().max_recv_files);
}

void set_max_exchange(TqxObj*, int, const char* value) {
  set_limit("MaxExchange", value, false, limits().max_exchange);
}

void set_max_ini_file(TqxObj*, int, const char* value) {
  // Starts from the current size, so a refused value writes the same size back.
  std::size_t n = cfg_max_file_size();
  set_limit("MaxIniFile", value, true, n);
  cfg_set_max_file_size(n);
}

}  // namespace

// The row with an empty name and null pointers ends the table.
const CmSetting cm_limit_settings[] = {
    {"MaxResponse",  "MaxResponse",  "ZEMMAXRSP",  nullptr, set_max_response},
    {"MaxRecvFiles", "MaxRecvFiles", "ZEMMAXRCV",  nullptr, set_max_recv_files},
    {"MaxExchange",  "MaxExchange",  "ZEMMAXTIME", nullptr, set_max_exchange},
    {"MaxIniFile",   "MaxIniFile",   "ZEMMAXINI",  nullptr, set_max_ini_file},
    {"",             nullptr,        nullptr,      nullptr, nullptr},
};

const CmLimits& cm_limits() { return limits(); }

void cm_limits_reset() {
  limits() = CmLimits{};
  // Resetting also restores the INI file size limit kept by the config module.
  cfg_set_max_file_size(CFG_MAX_FILE_SIZE);
}

bool cm_parse_limit(const char* text, bool sizes, std::int64_t& out) {
  if (text == nullptr) return false;
  std::string_view s(text);
  std::size_t digits = 0;
  std::uint64_t n = 0;
  for (; digits < s.size() && s[digits] >= '0' && s[digits] <= '9'; ++digits) {
    n = n * 10 + static_cast<std::uint64_t>(s[digits] - '0');
  }
  // At most ten digits, so n stays below 10^10 and even shifted by 30 bits stays below 2^64.
  if (digits == 0 || digits > 10) return false;
  std::string_view rest = s.substr(digits);
  if (!rest.empty()) {
    // A suffix is one letter and only for sizes, so "300s" and "64kb" are refused.
    if (!sizes || rest.size() != 1) return false;
    switch (rest[0]) {
      case 'k': case 'K': n <<= 10; break;
      case 'm': case 'M': n <<= 20; break;
      case 'g': case 'G': n <<= 30; break;
      default: return false;
    }
  }
  // At most 2^50 bytes, or seconds that fit a word.
  if (n == 0 || n > (sizes ? std::uint64_t{1} << 50 : std::uint64_t{0x7fffffff})) return false;
  out = static_cast<std::int64_t>(n);
  return true;
}
