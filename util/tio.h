// Reading secrets and answers from the user.
//
// Input is read from a descriptor one byte at a time, so nothing after the
// line is taken from the input: a prompt may be followed by other reads of
// the same input.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include <unistd.h>

// The longest password kept; a longer line is refused.
inline constexpr std::size_t TIO_PASS_MAX = 127;

enum class TioRead {
  line,         // a line was read (it may be empty)
  end,          // end of input (or a read error) before any character
  interrupted,  // the interrupt signal arrived during the read
  too_long,     // the line had more than the allowed characters
};

// Reads one line from fd, without its newline or carriage return. A last
// line without one counts as a line. On too_long the whole line has been
// consumed and out is empty.
TioRead tio_getline(int fd, std::string& out, std::size_t max);

// Reads a password: writes the prompt to err and flushes it; when in_fd is a
// terminal, switches its echo off for the read and restores the terminal's
// settings afterwards on every path; reads one line as tio_getline; writes a
// newline to err. The interrupt signal ends the read at once (the previous
// handler is put back, and called when it was a function); the caller then
// gives up, as it does at the end of input.
TioRead tio_getpass(std::string_view prompt, std::string& out, std::size_t max = TIO_PASS_MAX,
                    std::FILE* err = stderr, int in_fd = STDIN_FILENO);
