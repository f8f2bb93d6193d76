// Support for the log tests: a scratch directory, file contents, a clock the
// test sets, and a time zone for the life of a test.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "log/utlog.h"

namespace utlog_test {

// A fresh directory under /tmp, removed with everything in it at the end.
class ScratchDir {
 public:
  ScratchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "utlog_test_XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
  }
  ~ScratchDir() { std::filesystem::remove_all(path_); }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

inline void write_file(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline bool exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// The clock of the tests: whatever the test last set.
inline std::chrono::system_clock::time_point& fake_now() {
  static std::chrono::system_clock::time_point now;
  return now;
}
inline std::chrono::system_clock::time_point fake_clock() { return fake_now(); }

// A UTC time, with milliseconds.
inline std::chrono::system_clock::time_point utc(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  return std::chrono::system_clock::from_time_t(timegm(&tm)) + std::chrono::milliseconds(ms);
}

// Sets TZ for the life of the object and restores the old value after.
class ZoneGuard {
 public:
  explicit ZoneGuard(const char* zone) {
    if (const char* old = std::getenv("TZ")) {
      old_ = old;
      had_ = true;
    }
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneGuard() {
    if (had_) {
      setenv("TZ", old_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  ZoneGuard(const ZoneGuard&) = delete;
  ZoneGuard& operator=(const ZoneGuard&) = delete;

 private:
  std::string old_;
  bool had_ = false;
};

// Records what the hooks of a log were called with.
struct HookLog {
  std::vector<int> opens;    // cycle counts
  std::vector<int> closes;   // reasons
  std::vector<int> errors;   // error numbers
  static void on_open(void* arg, Utlog*, int cycles) { static_cast<HookLog*>(arg)->opens.push_back(cycles); }
  static void on_close(void* arg, Utlog*, int reason) { static_cast<HookLog*>(arg)->closes.push_back(reason); }
  static void on_error(void* arg, Utlog*, int err) { static_cast<HookLog*>(arg)->errors.push_back(err); }
  void attach(Utlog* log) {
    utlog_set_uc_rtn(log, on_close, this);
    utlog_set_ue_rtn(log, on_error, this);
    utlog_set_ui_rtn(log, on_open, this);
  }
};

}  // namespace utlog_test
