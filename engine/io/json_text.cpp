#include "engine/io/json_text.h"

#include <fmt/format.h>

#include "engine/io/load_context.h"

namespace nr {

namespace {

struct TooDeep
{};

// The longest start of text of at most bytes bytes that ends on a whole UTF-8 character.
std::string_view Utf8Prefix(std::string_view text, size_t bytes)
{
    if (text.size() <= bytes) return text;
    size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;  // text[end] continues a character: the cut moves before its lead byte
    return text.substr(0, end);
}

// JSON text of a value from outside; bytes that are not UTF-8 show as U+FFFD instead of
// throwing from the middle of an error message.
std::string Dump(const nlohmann::json& value)
{
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Writes until the text is longer than limit, then stops walking.
void AppendSnippet(std::string& out, const nlohmann::json& value, size_t limit)
{
    if (out.size() > limit) return;
    if (value.is_object()) {
        out += '{';
        bool first = true;
        for (const auto& [key, item] : value.items()) {
            if (out.size() > limit) return;
            if (!first) out += ", ";
            first = false;
            out += Dump(nlohmann::json(key));
            out += ": ";
            AppendSnippet(out, item, limit);
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        bool first = true;
        for (const auto& item : value) {
            if (out.size() > limit) return;
            if (!first) out += ", ";
            first = false;
            AppendSnippet(out, item, limit);
        }
        out += ']';
    } else if (value.is_string()) {
        const auto& s = value.get_ref<const std::string&>();
        out += Dump(nlohmann::json(Utf8Prefix(s, limit + 1)));
    } else {
        out += Dump(value);
    }
}

// The parser's message without its "[json.exception.parse_error.101] parse error at" prefix:
// "line 3, column 27: syntax error while parsing object key - unexpected '}'; ...".
std::string ParserComplaint(std::string_view what)
{
    if (what.starts_with("[json.exception.")) {
        const size_t end = what.find("] ");
        if (end != std::string_view::npos) what.remove_prefix(end + 2);
    }
    for (const std::string_view lead : {"parse error at ", "parse error: "})
        if (what.starts_with(lead)) what.remove_prefix(lead.size());
    return std::string(what);
}

}  // namespace

nlohmann::json ParseJsonText(std::string_view text, std::string_view file)
{
    // The parser itself keeps its own stack; the callback stops it before the value gets deep.
    const auto limitDepth = [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        if (depth >= kMaxJsonDepth) throw TooDeep{};  // depth counts from 0
        return true;
    };
    try {
        return nlohmann::json::parse(text, limitDepth);
    } catch (const TooDeep&) {
        throw LoadError(
            fmt::format("{}: malformed JSON: nested deeper than {} levels", file, kMaxJsonDepth));
    } catch (const nlohmann::json::exception& e) {
        // Parse errors and numbers out of range (1e999) alike.
        throw LoadError(fmt::format("{}: malformed JSON: {}", file, ParserComplaint(e.what())));
    }
}

std::string JsonSnippet(const nlohmann::json& value, size_t maxChars)
{
    std::string text;
    AppendSnippet(text, value, maxChars);
    if (text.size() > maxChars) text = std::string(Utf8Prefix(text, maxChars - 3)) + "...";
    return text;
}

}  // namespace nr
