// Small helpers of the socket layer: error texts, formatting, waiting.
#pragma once

#include <cerrno>
#include <chrono>
#include <string>

// The system's text for the error number `err` (the current errno by default).
// All error texts of the transport come from here.
std::string tcp_sys_errstr(int err = errno);

// printf-style formatting into a std::string.
std::string tcp_fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Waits `wait` without looking at any descriptor; an interrupted wait goes on
// for the time that is left.
void tcp_sleep(std::chrono::milliseconds wait);
