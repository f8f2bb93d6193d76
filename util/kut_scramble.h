// Scrambling of configuration values: any text turned into printable text of
// 65 characters and back. This is reversible obfuscation that keeps a value
// from being read at a glance; it is not encryption and protects nothing from
// anyone who has the program.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The 65 characters of scrambled text in their plain order: the lower-case
// letters, the upper-case letters, the digits, "*", "-" and "_".
inline constexpr std::string_view KUT_SCRAMBLE_PLAIN =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789*-_";
// The substitution table: a permutation of the plain alphabet. Values
// scrambled with one table read back only with the same table.
inline constexpr std::string_view KUT_SCRAMBLE_TABLE =
    "aHSD6kBOZym_fz-rwNx2eGd8EqRu701jAXW5g4nJItcF9TCPLQbsUivVloYKpMh*3";

// Scrambles text (any bytes): base64 with padding, "+" "/" "=" written as
// "*" "-" "_", then the character at position i replaced by the table's
// character at (its plain index + i) modulo 65.
std::string Kut_encrypt_str(std::string_view text);

// Undoes Kut_encrypt_str. Nothing when the text is not a scrambled value: a
// character outside the table, a length that is not a multiple of 4, or text
// that does not decode. Callers that print the value use value_or("").
std::optional<std::string> Kut_decrypt_str(std::string_view text);
