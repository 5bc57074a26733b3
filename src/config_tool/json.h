// The few JSON pieces the checker writes: strings and lists of strings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A JSON string literal, quotes included, of UTF-8 text: quote, backslash
// and control characters escaped, everything else as it is.
std::string JsonString(std::string_view utf8);

// A JSON list of string literals.
std::string JsonStringList(const std::vector<std::string>& utf8Items);
