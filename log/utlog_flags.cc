// Flag tables: the system table, flags to text and back, and flag dumps.

#include "log/utlog_flags.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>
#include <limits>
#include <optional>
#include <vector>

#include "log/utlog.h"
#include "log/utlog_internal.h"
#include "util/kut_string.h"

namespace {

// The rows run in bit order from 0x1 to 0x8000, so their union is 0xFFFF. UTLOG_WFAIL lies outside
// it and never shows in text or in "all".
constexpr std::array<UtlogFlag, 16> kSysFlags = {{
    {UTLOG_PIH, true, "PIH", "PIDHEX", "PID in hex"},
    {UTLOG_PID, true, "PID", "PIDDEC", "PID in dec"},
    {UTLOG_TIH, true, "TIH", "TIDHEX", "TID in hex"},
    {UTLOG_TID, true, "TID", "TIDDEC", "TID in dec"},
    {UTLOG_DTL, true, "DTL", "DATELONG", "date long"},
    {UTLOG_DTS, true, "DTS", "DATESHORT", "date short"},
    {UTLOG_TML, true, "TML", "TIMELONG", "time long"},
    {UTLOG_TMS, true, "TMS", "TIMESHORT", "time short"},
    {UTLOG_DPL, true, "DPL", "DISPLONG", "name long"},
    {UTLOG_DPS, true, "DPS", "DISPSHORT", "name short"},
    {UTLOG_WRP, true, "WRP", "WRAPLINES", "wrap lines"},
    {UTLOG_CKF, true, "CKF", "CKFLAGS", "check flags"},
    {UTLOG_FLS, true, "FLS", "FLUSHBUFS", "flush buffers"},
    {UTLOG_STD, true, "STD", "SETSTDERR", "set as stderr"},
    {UTLOG_USE, true, "USE", "USESTDERR", "use stderr"},
    {UTLOG_OUT, true, "OUT", "USESTDOUT", "use stdout"},
}};

// The tables to use: the system table when neither is given.
std::array<UtlogTable, 2> tables_of(UtlogTable table, UtlogTable table2) {
  // The system table is used only when both tables are empty; a single given table is paired with
  // an empty second one.
  if (table.empty() && table2.empty()) return {UtlogTable(kSysFlags), UtlogTable()};
  return {table, table2};
}

// The union of every row's value, named rows and unnamed rows alike; this is what "all" stands
// for.
std::uint32_t all_bits(const std::array<UtlogTable, 2>& tables) {
  std::uint32_t all = 0;
  for (UtlogTable t : tables) {
    for (const UtlogFlag& row : t) all |= row.value;
  }
  return all;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The bits an item stands for, or nothing for an unknown name.
std::optional<std::uint32_t> item_value(const std::array<UtlogTable, 2>& tables, std::string_view item) {
  // A decimal number saturates at UINT32_MAX instead of wrapping, so "99999999999" gives
  // 0xFFFFFFFF.
  if (Kut_is_all_digits(item)) {
    std::uint64_t v = 0;
    for (char c : item) v = std::min<std::uint64_t>(v * 10 + static_cast<std::uint64_t>(c - '0'),
                                                    std::numeric_limits<std::uint32_t>::max());
    return static_cast<std::uint32_t>(v);
  }
  // "all" is matched without regard to case before any row name is checked.
  if (Kut_strccmp(item, "all") == 0) return all_bits(tables);
  for (UtlogTable t : tables) {
    for (const UtlogFlag& row : t) {
      // Unnamed rows never match. The first table is searched first, so a name found in both
      // tables takes the first table's value.
      if (row.named && (Kut_strccmp(item, row.sname) == 0 || Kut_strccmp(item, row.lname) == 0)) {
        return row.value;
      }
    }
  }
  return std::nullopt;
}

// Writes "<head><names>" broken after commas to fit the room of a line.
void dump_names(Utlog& L, int category, const char* head, const std::string& names) {
  constexpr std::string_view kIndent = "                ";  // sixteen spaces
  // The room is the line length minus the prefix width, or 1 when the prefix leaves nothing.
  const std::size_t room = L.line_len > L.prefix_width ? static_cast<std::size_t>(L.line_len - L.prefix_width) : 1;
  std::vector<std::string> items = Kut_make_str_list(names, ',');
  std::string line = head;
  bool empty = true;
  for (std::size_t i = 0; i < items.size(); ++i) {
    std::string piece = items[i] + (i + 1 < items.size() ? "," : "");
    // A break comes only when the line already holds a piece. An overlong first piece therefore
    // still goes on the head line rather than leaving it bare.
    if (!empty && line.size() + piece.size() > room) {
      utlog_write_str(&L, category, line);
      // Continuation lines start with sixteen spaces, the width of the "log ... flags = " heads
      // used here.
      line = kIndent;
    }
    line += piece;
    empty = false;
  }
  // The last, partly filled line is written even when the list is empty, so the head always
  // appears.
  utlog_write_str(&L, category, line);
}

void dump_rows(Utlog& L, int category, const std::array<UtlogTable, 2>& tables, std::uint32_t value) {
  for (UtlogTable t : tables) {
    for (const UtlogFlag& row : t) {
      if (!row.named) continue;
      // A row counts as on only when all its bits are set; a row whose value is zero is always
      // off.
      const bool on = row.value != 0 && (value & row.value) == row.value;
      utlog_write_fmt(&L, category, "%-3s: %-16s  = %s (%s)", row.sname, row.lname, on ? "on " : "off",
                      row.desc);
    }
  }
}

void dump(Utlog* log, int category, bool detail, const char* head, bool sys, bool ckp) {
  Utlog& L = utlog_ref(log);
  UtlogLock guard(L.lock);
  // The internal write-failure bit is cleared so that it does not change the system value shown.
  const std::uint32_t value = sys ? L.sysflags & ~UTLOG_WFAIL : ckp ? L.ckpflags : L.usrflags;
  // Without a caller table the bits have no names, so the value is written in hex, for example
  // "0x5".
  if (!sys && L.table.empty() && L.table2.empty()) {
    utlog_write_fmt(&L, category, "%s0x%" PRIx32, head, value);
    return;
  }
  const auto tables = sys ? tables_of({}, {}) : tables_of(L.table, L.table2);
  dump_names(L, category, head, utlog_flags_to_str(tables[0], tables[1], value));
  if (detail) dump_rows(L, category, tables, value);
}

}  // namespace

UtlogTable utlog_sys_table() { return kSysFlags; }

std::uint32_t utlog_str_to_flags(UtlogTable table, UtlogTable table2, std::uint32_t value,
                                 std::string_view text) {
  const auto tables = tables_of(table, table2);
  bool first = true;
  std::size_t start = 0;
  // The condition uses <= so that the item after the last comma is handled. With no comma, the
  // whole text is one item; empty text gives one empty item, which is skipped.
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    std::string item;
    for (char c : text.substr(start, comma - start)) {
      if (!is_space(c)) item += c;
    }
    start = comma + 1;
    // Empty items, as in " , ", do not use up the first position.
    if (item.empty()) continue;
    const char sign = item[0] == '+' || item[0] == '-' ? item[0] : '\0';
    std::optional<std::uint32_t> bits = item_value(tables, sign ? std::string_view(item).substr(1) : item);
    // Only an unsigned first item replaces the value. An unknown first item still uses up that
    // position, so "bogus,DTS" adds DTS: 0x400 becomes 0x420.
    const bool replace = first && sign == '\0';
    first = false;
    if (!bits) continue;
    if (sign == '-') {
      value &= ~*bits;
    } else if (replace) {
      value = *bits;
    } else {
      value |= *bits;
    }
  }
  return value;
}

std::string utlog_flags_to_str(UtlogTable table, UtlogTable table2, std::uint32_t value) {
  const auto tables = tables_of(table, table2);
  const std::uint32_t all = all_bits(tables);
  // The check all != 0 keeps tables whose rows are all zero from giving "all" for every value.
  if (all != 0 && (value & all) == all) return "all";
  // Bits outside the tables are ignored, so UTLOG_WFAIL alone gives "-all".
  if ((value & all) == 0) return "-all";
  std::string out;
  for (UtlogTable t : tables) {
    for (const UtlogFlag& row : t) {
      // Unnamed rows, zero rows and partly set rows add no name.
      if (!row.named || row.value == 0 || (value & row.value) != row.value) continue;
      if (!out.empty()) out += ',';
      out += row.sname;
    }
  }
  return out;
}

void utlog_dump_sys_flags(Utlog* log, int category, bool detail) {
  dump(log, category, detail, "log sys flags = ", true, false);
}

void utlog_dump_usr_flags(Utlog* log, int category, bool detail) {
  dump(log, category, detail, "log usr flags = ", false, false);
}

void utlog_dump_ckp_flags(Utlog* log, int category, bool detail) {
  dump(log, category, detail, "log ckp flags = ", false, true);
}
