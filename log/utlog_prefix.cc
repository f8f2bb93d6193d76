// The line prefix: process and thread id, date, time and category name.

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "log/utlog_internal.h"

namespace {

// The named row of the category in the user tables, first table first.
const UtlogFlag* category_row(const Utlog& L, int category) {
  // table is searched before table2, and the first named row whose value equals the category wins.
  for (UtlogTable t : {L.table, L.table2}) {
    for (const UtlogFlag& row : t) {
      if (row.named && row.value == static_cast<std::uint32_t>(category)) return &row;
    }
  }
  return nullptr;
}

int name_width(Utlog& L) {
  // -1 means not computed yet; open_log sets it back to -1 whenever the tables change.
  if (L.name_width < 0) {
    std::size_t w = 0;
    for (UtlogTable t : {L.table, L.table2}) {
      for (const UtlogFlag& row : t) {
        if (row.named && row.lname) w = std::max(w, std::strlen(row.lname));
      }
    }
    L.name_width = static_cast<int>(w);
  }
  return L.name_width;
}

void append(std::string& out, const char* fmt, long v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, fmt, v);
  out += buf;
}

}  // namespace

// The widths match utlog_prefix's formats for ids of up to 4 hex or 5 decimal digits: "%04lx: " is
// 6 and "%05ld: " is 7, yy/mm/dd is 8 and mm/dd is 5, plus 1 for the space before a time,
// hh.mm.ss.mmm is 12 and hh.mm.ss is 8, and the closing ": " is 2. For example, DTS with TMS gives
// 5 + 1 + 8 + 2 = 16.
int utlog_prefix_width(std::uint32_t flags) {
  int w = 0;
  if (flags & UTLOG_PIH) {
    w += 6;
  } else if (flags & UTLOG_PID) {
    w += 7;
  }
  if (flags & UTLOG_TIH) {
    w += 6;
  } else if (flags & UTLOG_TID) {
    w += 7;
  }
  const bool time = flags & (UTLOG_TML | UTLOG_TMS);
  if (flags & UTLOG_DTL) {
    w += 8 + (time ? 1 : 0);
  } else if (flags & UTLOG_DTS) {
    w += 5 + (time ? 1 : 0);
  }
  if (flags & UTLOG_TML) {
    w += 12;
  } else if (flags & UTLOG_TMS) {
    w += 8;
  }
  if (flags & (UTLOG_DTL | UTLOG_DTS | UTLOG_TML | UTLOG_TMS)) w += 2;
  return w;
}

void utlog_fix_flags(Utlog& L) {
  // Category names and category filtering need a table, so with none these flags are dropped.
  if (L.table.empty() && L.table2.empty()) L.sysflags &= ~(UTLOG_DPL | UTLOG_DPS | UTLOG_CKF);
  L.prefix_width = utlog_prefix_width(L.sysflags);
}

std::string utlog_prefix(Utlog& L, int category, std::chrono::system_clock::time_point now) {
  const std::uint32_t f = L.sysflags;
  std::string out;
  if (f & UTLOG_PIH) {
    append(out, "%04lx: ", static_cast<long>(getpid()));
  } else if (f & UTLOG_PID) {
    append(out, "%05ld: ", static_cast<long>(getpid()));
  }
  if (f & (UTLOG_TIH | UTLOG_TID)) {
    const long tid = static_cast<long>(::syscall(SYS_gettid));
    append(out, (f & UTLOG_TIH) ? "%04lx: " : "%05ld: ", tid);
  }

  const bool date = f & (UTLOG_DTL | UTLOG_DTS);
  const bool time = f & (UTLOG_TML | UTLOG_TMS);
  if (date || time) {
    const auto since = now.time_since_epoch();
    const std::time_t secs = std::chrono::duration_cast<std::chrono::seconds>(since).count();
    // The remainder is negative before the epoch; the long time format prints 0 then.
    const long ms = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count() % 1000);
    std::tm tm{};
    localtime_r(&secs, &tm);
    char buf[48];
    if (f & UTLOG_DTL) {
      // tm_year % 100 gives a two-digit year, so 2024 prints as 24.
      std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", tm.tm_year % 100, tm.tm_mon + 1, tm.tm_mday);
      out += buf;
    } else if (f & UTLOG_DTS) {
      std::snprintf(buf, sizeof buf, "%02d/%02d", tm.tm_mon + 1, tm.tm_mday);
      out += buf;
    }
    if (date && time) out += ' ';
    if (f & UTLOG_TML) {
      std::snprintf(buf, sizeof buf, "%02d.%02d.%02d.%03ld", tm.tm_hour, tm.tm_min, tm.tm_sec, ms < 0 ? 0 : ms);
      out += buf;
    } else if (f & UTLOG_TMS) {
      std::snprintf(buf, sizeof buf, "%02d.%02d.%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
      out += buf;
    }
    out += ": ";
  }

  if (f & (UTLOG_DPL | UTLOG_DPS)) {
    // With no category the name part is only ": ", so the line reads ": text".
    if (category == UTLOG_NOCAT) {
      out += ": ";
    } else if (const UtlogFlag* row = category_row(L, category)) {
      // UTLOG_DPS wins over UTLOG_DPL when both are set.
      if (f & UTLOG_DPS) {
        out += row->sname ? row->sname : "";
      } else {
        std::string name = row->lname ? row->lname : "";
        // Long names are padded to the widest long name, so with NETWORK as the widest (7), DISK
        // becomes "DISK   ".
        name.resize(std::max(name.size(), static_cast<std::size_t>(name_width(L))), ' ');
        out += name;
      }
      out += ": ";
    }
  }
  return out;
}
