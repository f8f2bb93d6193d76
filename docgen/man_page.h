// The manual page tqxadmin(8) in roff (man macros).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "docgen/doc_model.h"

// The whole page for the commands; version is the program's ("6.1.0").
std::string doc_man_page(const std::vector<DocCommand>& commands, std::string_view version);

// Text as roff: backslashes written as "\e", "-" as "\-", and a line that
// would begin with "." or "'" guarded by "\&".
std::string doc_roff(std::string_view text);
