// The one place where a system error number becomes text.
#pragma once

#include <string>

// The system's text for the error number errnum (as strerror gives it).
std::string Kut_errno_text(int errnum);
