// String helpers of the Kut_ family: name comparisons, field splitting and
// small in-place edits.
//
// The comparisons lower upper-case ASCII letters and compare every other byte
// as it is (as unsigned char). Their result is the difference of the first
// differing (lowered) characters, the end of a string counting as 0; 0 means
// equal.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Whole-string comparison ignoring case.
int Kut_strccmp(std::string_view a, std::string_view b);

// As Kut_strccmp, but white space, "-" and "_" are skipped in both strings
// wherever they occur: add-device, add_device and AddDevice are equal.
int Kut_strccmpc(std::string_view a, std::string_view b);

// Prefix comparison ignoring case: only as many characters as `a` has are
// compared, so an empty `a` equals everything.
int Kut_strccmpn(std::string_view a, std::string_view b);

// Wild-card match ignoring case; 0 when `text` matches `pattern`.
// "?" matches any one character; "*" matches the whole rest of the text (the
// pattern after it is not looked at); "[abc]" matches one character of the set
// (no ranges, no negation); a "[" without a closing "]" matches any one
// character.
int Kut_strwcmp(std::string_view pattern, std::string_view text);

// Copies at most dst.size() - 1 characters of src and fills the rest of dst
// with zero bytes. Nothing happens for an empty dst.
void Kut_strcpyz(std::span<char> dst, std::string_view src);

// Removes trailing white space in place.
void Kut_strip(std::string& s);

// Upper-cases ASCII letters in place.
void Kut_strupper(std::string& s);

// 1 when s is non-empty and holds decimal digits only, else 0.
int Kut_is_all_digits(std::string_view s);

// The n-th field (counting from 0) of str with trailing white space removed,
// or nothing when str has fewer fields.
// With delim 0 fields are separated by runs of white space; otherwise by the
// one character delim, where the leading white space of each field is skipped
// and two adjacent delimiters give an empty field. A blank string has no
// fields. Double or single quotes group a part of a field (the quotes are
// removed, delimiters inside belong to the field); a backslash keeps the next
// character from ending a quote or the field and is itself kept.
std::optional<std::string> Kut_awk(std::string_view str, int n, char delim);

// As Kut_awk with a set of delimiter characters; a set that contains white
// space splits on any white space, runs of it counting as one delimiter.
// When the field exists and `next` is given, *next is the offset in str of the
// text after the field's delimiter (leading white space skipped), and
// *ended the delimiter that ended the field ('\0' at the end of str).
std::optional<std::string> Kut_awk_s(std::string_view str, int n, std::string_view delims,
                                     std::size_t* next = nullptr, char* ended = nullptr);

// 1 when one of the fields of str (split as by Kut_awk) equals word by
// Kut_strccmp, else 0.
int Kut_substr(std::string_view str, std::string_view word, char delim);

// All fields of str, split as by Kut_awk.
std::vector<std::string> Kut_make_str_list(std::string_view str, char delim);
