// The bash and zsh completions of tqxadmin: command words, global options,
// each command's options and sub-commands (and their options), and for the
// commands whose operands name devices, destinations or classes the names
// the configured server gives (by running "tqxadmin list" with the global
// options of the line, for at most a few seconds).
#pragma once

#include <string>
#include <vector>

#include "docgen/doc_model.h"

std::string doc_bash_completion(const std::vector<DocCommand>& commands);
std::string doc_zsh_completion(const std::vector<DocCommand>& commands);
