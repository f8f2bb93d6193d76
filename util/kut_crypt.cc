/*
 * Wraps the system's reentrant crypt_r for the traditional scheme with a two-character salt. The
 * salt and the password are checked before the call, and only a 13-character result is accepted.
 */
#include "util/kut_crypt.h"

#include <crypt.h>

#include <cerrno>
#include <memory>

#include "util/errno_text.h"

namespace {

// The 64 characters that the traditional scheme allows in a salt.
bool is_salt_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '/';
}

}  // namespace

std::optional<std::string> Kut_crypt(std::string_view password, std::string_view salt, std::string& err) {
  if (salt.size() < 2 || !is_salt_char(salt[0]) || !is_salt_char(salt[1])) {
    err = "Invalid password salt";
    return std::nullopt;
  }
  // A NUL would end the C string passed to crypt_r early, so only part of the password would be
  // hashed.
  if (password.find('\0') != std::string_view::npos) {
    err = "Invalid password";
    return std::nullopt;
  }
  // crypt_data is large; keep it off the stack.
  auto data = std::make_unique<struct crypt_data>();
  std::string key(password);
  std::string setting(salt.substr(0, 2));
  // errno is cleared so that any value found after a failure comes from this call.
  errno = 0;
  const char* hash = crypt_r(key.c_str(), setting.c_str(), data.get());
  // On failure the library returns null or a string beginning with "*".
  if (hash == nullptr || hash[0] == '*' || std::string_view(hash).size() != 13) {
    int e = errno;
    err = "Traditional DES password hashing is not supported by this system";
    if (e != 0) err += ": " + Kut_errno_text(e);
    return std::nullopt;
  }
  return std::string(hash);
}
