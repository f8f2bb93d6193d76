// Fuzz target for the cron schedule compiler: any text must compile or be
// refused without fault; a compiled schedule must read back the same from its
// own normalised text, and its next times must lie after the time asked
// about, on an allowed minute of an allowed month, and be missing only for a
// schedule whose days no allowed month holds.
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

#include "util/kut_cron.h"

namespace {

// Whether some allowed month holds one of the allowed days of the month
// (February counting 29 days), or the week days decide.
bool can_fire(const KutCron& c) {
  if (c.wild[2] || !c.wild[4]) return true;
  static constexpr int kLongest[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int m = 0; m < 12; ++m) {
    for (int d = 0; c.months[m] && d < kLongest[m]; ++d) {
      if (c.days[d]) return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  tzset();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  KutCron cron;
  std::string err;
  if (Kut_cron_compile(cron, text, err) != 0) {
    if (err.empty() || cron.marker == KUT_CRON_MARKER) std::abort();
    return 0;
  }
  if (cron.flds.size() >= KUT_CRON_TEXT_MAX || cron.what.size() >= KUT_CRON_TEXT_MAX) std::abort();

  KutCron again;
  std::string line = cron.flds + (cron.what.empty() ? "" : " " + cron.what);
  if (Kut_cron_compile(again, line, err) != 0 || again.flds != cron.flds || again.what != cron.what ||
      again.minutes != cron.minutes || again.hours != cron.hours || again.days != cron.days ||
      again.months != cron.months || again.wdays != cron.wdays || again.wild != cron.wild) {
    std::abort();
  }

  // 1970, a leap day, the spring change of 2024 and the year 2100.
  for (std::time_t t : {std::time_t{0}, std::time_t{951782400}, std::time_t{1711846800},
                        std::time_t{4102444800}}) {
    std::time_t next = Kut_cron_next(cron, t);
    if ((next == 0) == can_fire(cron)) std::abort();
    if (next == 0) continue;
    std::tm lt{};
    if (next <= t || next % 60 != 0 || localtime_r(&next, &lt) == nullptr) std::abort();
    if (!cron.minutes[lt.tm_min] || !cron.months[lt.tm_mon]) std::abort();
  }
  return 0;
}
