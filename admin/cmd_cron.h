// The cron command: deletes, adds, tests and lists the entries of the
// server's cron table, and has the server run the entries due at a time.
#pragma once

#include <ctime>
#include <string>

#include "admin/options.h"
#include "object/tqx.h"

// What the options of one cron command gave.
struct CronSettings {
  bool del = false;               // -d
  bool add = false;               // -a
  bool list = false;              // -l
  bool test = false;              // -t
  int verbose = 0;                // one more for each -v
  int count = 0;                  // -n
  const char* when = nullptr;     // -T, as typed
};

extern const AdmOptions<CronSettings> crn_options;

// A time as "yyyy/mm/dd hh:mm:ss" in local time.
std::string crn_time_text(std::time_t t);

// The text of a cron entry (obj-cron) at a verbose level: "<fields> <action>"
// up to level 1; from level 2 "[<weekday> <time>] <fields> <action>" with the
// entry's crontime, "now" for 0 (the weekday is then today's, from `now`) and
// "-1" for none.
std::string crn_entry_text(const TqxObj* cron, int level, std::time_t now = std::time(nullptr));

// The lines of a cron table read from a descriptor: trailing white space is
// removed, and empty lines and comments (lines beginning with "#") are
// skipped. A line longer than CRN_LINE_MAX characters is refused whole.
inline constexpr std::size_t CRN_LINE_MAX = 255;
class CronLines {
 public:
  explicit CronLines(int fd) : fd_(fd) {}
  // 1 with the next line, 0 at the end of the input, -1 with a message.
  int next(std::string& line, std::string& err);

 private:
  int fd_;
  int number_ = 0;  // lines read so far
};
