#pragma once
// JSON text from asset files: parsed with a nesting limit (deep nesting would otherwise run the
// stack out in the code that walks the value), every parser complaint turned into a LoadError
// naming the file, and short snippets of values for error messages.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace nr {

// Deeper than any asset needs (the deepest scene nests about twenty levels).
inline constexpr int kMaxJsonDepth = 64;

// Throws LoadError "<file>: malformed JSON: ..." or "<file>: nested deeper than ...".
nlohmann::json ParseJsonText(std::string_view text, std::string_view file);

// The value as JSON text of at most maxChars bytes, cut on a whole UTF-8 character ("..." at the
// end when cut; bytes that are not UTF-8 show as U+FFFD); the cost
// grows with maxChars, not with the value.
std::string JsonSnippet(const nlohmann::json& value, size_t maxChars = 60);

}  // namespace nr
