// Runs a program as a child process with a given argument vector,
// environment, working directory and standard input, and collects its
// standard output, standard error and exit status.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct RunSpec {
  std::string path;               // the file to execute
  std::vector<std::string> argv;  // argv[0] included
  std::vector<std::string> env;   // "NAME=value" entries, the whole environment
  std::string cwd;                // empty: the test's own
  std::string stdin_text;
  std::string stdout_file;        // empty: captured; else standard output goes there
  int signal = 0;                 // when not 0, sent to the child after signal_after_ms
  int signal_after_ms = 0;
};

struct RunResult {
  std::string out;
  std::string err;
  int status = -1;         // the exit status, or 128 + signal number
  double seconds = 0;      // how long the child ran
  long max_rss_kb = 0;     // the child's peak resident memory (its resource usage)
};

// Runs spec and waits for the child. Fails the current test when the child
// cannot be started.
RunResult run_program(const RunSpec& spec);

// Every occurrence of `from` in text replaced by `to`.
std::string replace_all(std::string text, const std::string& from, const std::string& to);

// The whole file, or "" when it cannot be read.
std::string read_file(const std::filesystem::path& path);

// Writes text as the whole file, creating missing parent directories.
void write_file(const std::filesystem::path& path, const std::string& text);
