// Traditional password hashing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The traditional DES crypt of password with the two-character salt (the
// first two characters of `salt` are used, so a stored hash may be passed to
// check a password). Nothing, with a message in err, when the salt is not two
// characters of "./0-9A-Za-z" or the system's crypt library refuses.
std::optional<std::string> Kut_crypt(std::string_view password, std::string_view salt, std::string& err);
