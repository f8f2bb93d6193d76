// What the manual page and the shell completions say about the program: the
// global options, and per command of the command table its description,
// synopsis, options and sub-commands, gathered from the command table and
// the documentation registry.
#pragma once

#include <span>
#include <string>
#include <vector>

struct DocOption {
  char letter;
  bool arg;            // takes an argument
  bool listed;         // in the command's -helpall text
  std::string usage;   // the listed line or lines; "" for an unlisted option
};

struct DocSub {
  std::string name;
  std::string synopsis;
  std::string description;
  std::vector<DocOption> options;
};

struct DocCommand {
  std::string name;
  std::string description;
  bool hidden = false;                  // left out of the ordinary help listing
  std::string synopsis;                 // what follows the command word
  std::vector<std::string> usage;       // the -helpall lines of its options table
  std::vector<DocOption> options;
  std::vector<DocSub> subs;
  bool names_destinations = false;      // operands name devices, destinations or classes
};

// One global option: its letter, whether it takes an argument, the argument's
// name and what it does.
struct DocGlobal {
  char letter;
  bool arg;
  const char* value;
  const char* description;
};

// The global options in the order the program's usage gives them.
std::span<const DocGlobal> doc_globals();

// Every command, in command table order.
std::vector<DocCommand> doc_commands();

// Text with every newline-separated line as an element.
std::vector<std::string> doc_lines(const std::string& text);
