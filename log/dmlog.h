// The default-log façade: the same operations on the current log, lines
// without category. Opening through the façade also makes dmlog_vfail the
// program's failure handler, until dmlog_close.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <span>
#include <string_view>

#include "log/utlog.h"

// Open (append to) dir/name keeping the maximum logs and flags, user flags 0,
// no tables.
int dmlog_open(std::string_view dir, std::string_view name);
int dmlog_append(std::string_view dir, std::string_view name);
int dmlog_handle(int handle);
int dmlog_stderr();
int dmlog_stdout();
int dmlog_reopen();
int dmlog_close();

int dmlog_writefmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
int dmlog_writevar(const char* format, va_list ap) __attribute__((format(printf, 1, 0)));
int dmlog_writestr(std::string_view text);
int dmlog_separator(char c);
int dmlog_hexdump(std::span<const unsigned char> bytes, std::size_t offset);

// The system flags.
std::uint32_t dmlog_set_flags(std::uint32_t flags);
std::uint32_t dmlog_get_flags();
// The number of old log files kept; returns the old number.
int dmlog_age_logfiles(int count);

// The open hook (prolog) and close hook (epilog).
void dmlog_set_prolog(UtlogOpenFn fn, void* arg);
void dmlog_set_epilog(UtlogCloseFn fn, void* arg);
// A close hook that writes why the log is closed or started again.
void dmlog_dflt_epilog(void* arg, Utlog* log, int reason);

// Writes the four-line report of a failed internal consistency check into the
// current log (standard error when it is not open), closes the log and ends
// the process abnormally.
[[noreturn]] void utlog_vfail(int line, const char* file, const char* expr);
// The failure handler installed by the façade: utlog_vfail.
[[noreturn]] void dmlog_vfail(int line, const char* file, const char* expr);
