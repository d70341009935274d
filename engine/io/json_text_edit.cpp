/*
 * Edits JSON as plain text: a scan finds the byte offsets of one object or list and its items, and
 * a single insert, replace or erase at those offsets makes the change. Nothing is parsed and
 * written back as a whole, so untouched bytes keep their layout. Scanner follows the path down
 * from the top and fills a Container; the functions after it turn that into one splice. Offsets
 * hold only until the text changes, so each public call scans afresh and edits once.
 */
#include "engine/io/json_text_edit.h"

#include <cctype>

namespace nr {

namespace {

// Where the parts of one object or list lie in the text.
struct Item
{
    std::string key;   // members only
    size_t start = 0;  // of the key for a member, of the value for a list item
    size_t valueBegin = 0, valueEnd = 0;
};

// Offsets and copied keys only, no views into the text, so it outlives the Scanner that filled it;
// after one edit its offsets are stale. Items stand in text order, repeated keys included.
struct Container
{
    size_t open = 0, close = 0;  // the brackets
    bool isObject = false;
    std::vector<Item> items;
};

class Scanner
{
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    size_t SkipSpace(size_t at) const
    {
        while (at < text_.size() && std::isspace(static_cast<unsigned char>(text_[at])))
            ++at;
        return at;
    }

    // The end of the value starting at at (after its spaces); npos when the text breaks off.
    size_t SkipValue(size_t at) const
    {
        at = SkipSpace(at);
        if (at >= text_.size()) return std::string_view::npos;
        const char c = text_[at];
        if (c == '"') return SkipString(at);
        if (c == '{' || c == '[') {
            int depth = 0;
            for (; at < text_.size(); ++at) {
                const char d = text_[at];
                if (d == '"') {
                    at = SkipString(at);
                    if (at == std::string_view::npos) return at;
                    // SkipString returns the place after the closing quote, and the loop's own
                    // step would jump over that character, which may be a bracket.
                    --at;
                } else if (d == '{' || d == '[') {
                    ++depth;
                } else if ((d == '}' || d == ']') && --depth == 0) {
                    // Both bracket kinds share one count, so [{"a": 1}] goes 1, 2, 1, 0 and ends
                    // after the last bracket. Brackets inside strings never get here.
                    return at + 1;
                }
            }
            return std::string_view::npos;
        }
        // A number, true, false or null has no closing mark; it runs up to a space, comma or
        // closing bracket, or the end of the text.
        while (at < text_.size() && !std::isspace(static_cast<unsigned char>(text_[at])) &&
               text_[at] != ',' && text_[at] != '}' && text_[at] != ']')
            ++at;
        return at;
    }

    size_t SkipString(size_t at) const
    {
        for (++at; at < text_.size(); ++at) {
            if (text_[at] == '\\')
                ++at;
            else if (text_[at] == '"')
                return at + 1;
        }
        return std::string_view::npos;
    }

    // The object or list whose opening bracket is at open.
    bool Read(size_t open, Container& out) const
    {
        out = {};
        out.open = open;
        out.isObject = text_[open] == '{';
        size_t at = SkipSpace(open + 1);
        const char closing = out.isObject ? '}' : ']';
        // An empty container is settled here, because the loop below expects an item at once.
        if (at < text_.size() && text_[at] == closing) {
            out.close = at;
            return true;
        }
        while (at < text_.size()) {
            Item item;
            item.start = at;
            if (out.isObject) {
                if (text_[at] != '"') return false;
                const size_t keyEnd = SkipString(at);
                if (keyEnd == std::string_view::npos) return false;
                // Parsed with its quotes on, so escapes are decoded and the key compares equal to
                // the plain name a caller passes.
                item.key = nlohmann::json::parse(text_.substr(at, keyEnd - at)).get<std::string>();
                at = SkipSpace(keyEnd);
                if (at >= text_.size() || text_[at] != ':') return false;
                ++at;
            }
            item.valueBegin = SkipSpace(at);
            item.valueEnd = SkipValue(item.valueBegin);
            if (item.valueEnd == std::string_view::npos) return false;
            out.items.push_back(std::move(item));
            // The item has been moved from, so its end is read from the stored copy.
            at = SkipSpace(out.items.back().valueEnd);
            if (at >= text_.size()) return false;
            if (text_[at] == closing) {
                out.close = at;
                return true;
            }
            if (text_[at] != ',') return false;
            at = SkipSpace(at + 1);
        }
        return false;
    }

    // The container at path, or false.
    bool Locate(const JsonPath& path, Container& out) const
    {
        // Each round reads one whole container and steps into the item the next token names; an
        // empty path stops at the top one. Read resets out, so next is dead after that and its
        // offset is taken first.
        size_t at = SkipSpace(0);
        for (size_t depth = 0;; ++depth) {
            if (at >= text_.size() || (text_[at] != '{' && text_[at] != '[')) return false;
            if (!Read(at, out)) return false;
            if (depth == path.size()) return true;
            const Item* next = Find(out, path[depth]);
            if (!next) return false;
            at = next->valueBegin;
        }
    }

    // In an object the first member with that key wins. In a list the token must be all digits,
    // read as decimal: "12" goes 1, then 12. The pointer is into c.items and lives no longer than
    // they do.
    static const Item* Find(const Container& c, const std::string& token)
    {
        if (c.isObject) {
            for (const Item& item : c.items)
                if (item.key == token) return &item;
            return nullptr;
        }
        size_t index = 0;
        for (const char ch : token) {
            if (!std::isdigit(static_cast<unsigned char>(ch))) return nullptr;
            index = index * 10 + static_cast<size_t>(ch - '0');
        }
        return !token.empty() && index < c.items.size() ? &c.items[index] : nullptr;
    }

private:
    std::string_view text_;
};

// The text between the item before last and the last one's start ("\n      " in a file laid
// out one item a line, " " in a compact one): the new item goes after the same.
std::string SeparatorOf(std::string_view text, const Container& c)
{
    const Item& last = c.items.back();
    // With a single item there is no gap between items to copy, so the one after the opening
    // bracket stands in.
    const size_t before = c.items.size() > 1 ? c.items[c.items.size() - 2].valueEnd : c.open + 1;
    // Only the spaces and line break; the comma is written anew.
    std::string sep(text.substr(before, last.start - before));
    const size_t comma = sep.find(',');
    if (comma != std::string::npos) sep.erase(comma, 1);
    // With no layout to copy a single space is used: [1,2] grows to [1,2, 3].
    return sep.empty() ? " " : sep;
}

// The offsets in c must come from this very text. The new item goes directly behind the last
// value, so the line break and indent before the closing bracket stay where they were.
bool Append(std::string& text, const Container& c, const std::string& itemText)
{
    if (c.items.empty()) {
        text.insert(c.close, itemText);
        return true;
    }
    std::string joined = ",";
    joined.append(SeparatorOf(text, c)).append(itemText);
    text.insert(c.items.back().valueEnd, joined);
    return true;
}

// Takes item i out with the comma that joins it to its neighbour.
void Remove(std::string& text, const Container& c, size_t i)
{
    const Item& item = c.items[i];
    size_t from = item.start, to = item.valueEnd;
    // In [1, 2, 3], taking out item 0 erases from its start to the start of 2, giving [2, 3];
    // taking out item 2 erases from the end of 2, giving [1, 2]. A sole item goes with all the
    // space between the brackets.
    if (i + 1 < c.items.size()) {
        to = c.items[i + 1].start;  // its comma and the layout before the next
    } else if (i > 0) {
        from = c.items[i - 1].valueEnd;  // the comma before it
    } else {
        from = c.open + 1;
        to = c.close;
    }
    text.erase(from, to - from);
}

}  // namespace

// Offsets are half-open: end is one past the last byte of the value.
bool FindJsonValue(std::string_view text, const JsonPath& path, size_t& begin, size_t& end)
{
    const Scanner scan(text);
    // Handled apart because Locate accepts only an object or list, while the top value may also be
    // a plain string or number.
    if (path.empty()) {
        begin = scan.SkipSpace(0);
        end = scan.SkipValue(begin);
        return end != std::string_view::npos;
    }
    Container parent;
    const JsonPath above(path.begin(), path.end() - 1);
    if (!scan.Locate(above, parent)) return false;
    const Item* item = Scanner::Find(parent, path.back());
    if (!item) return false;
    begin = item->valueBegin;
    end = item->valueEnd;
    return true;
}

bool SetMember(std::string& text, const JsonPath& objectPath, std::string_view key,
               const nlohmann::json& value)
{
    Container c;
    if (!Scanner(text).Locate(objectPath, c) || !c.isObject) return false;
    if (const Item* item = Scanner::Find(c, std::string(key))) {
        // Only the value's bytes change; the key, colon and spacing stay. The new value is written
        // compact, on one line.
        text.replace(item->valueBegin, item->valueEnd - item->valueBegin, value.dump());
        return true;
    }
    // Dumped as a JSON string, so quotes and backslashes in the key come out escaped.
    std::string member = nlohmann::json(std::string(key)).dump();
    member.append(": ").append(value.dump());
    return Append(text, c, member);
}

bool RemoveMember(std::string& text, const JsonPath& objectPath, std::string_view key)
{
    Container c;
    if (!Scanner(text).Locate(objectPath, c) || !c.isObject) return false;
    // Needs the index rather than Find's pointer, since Remove looks at the neighbours. Only the
    // first member with this key goes.
    for (size_t i = 0; i < c.items.size(); ++i)
        if (c.items[i].key == key) {
            Remove(text, c, i);
            return true;
        }
    return false;
}

// A list only: an object at the path gives false and leaves the text alone, as does a path that
// leads nowhere.
bool AppendItem(std::string& text, const JsonPath& listPath, const nlohmann::json& value)
{
    Container c;
    if (!Scanner(text).Locate(listPath, c) || c.isObject) return false;
    return Append(text, c, value.dump());
}

bool RemoveItem(std::string& text, const JsonPath& listPath, size_t index)
{
    Container c;
    // Remove does not check its index, so the range is tested here.
    if (!Scanner(text).Locate(listPath, c) || c.isObject || index >= c.items.size()) return false;
    Remove(text, c, index);
    return true;
}

}  // namespace nr
