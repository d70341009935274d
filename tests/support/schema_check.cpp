/*
 * Walks a schema and a value side by side and gathers a line of text for each mismatch, so one run
 * can report several problems. Check is the centre: it handles the keywords that fit any value,
 * hands numbers, strings, arrays and objects to their own helpers, and these call Check again for
 * nested values with a longer path. Problems go into a list passed down by reference; anyOf and if
 * use a private list instead, so that a failed trial does not count as a problem of the value. The
 * root schema is the only state kept, and $ref is looked up in it.
 */
#include "tests/support/schema_check.h"

#include <fmt/format.h>

#include <regex.h>

#include <set>

namespace nr::testing {

namespace {

using Json = nlohmann::json;

class Checker
{
public:
    explicit Checker(const Json& root) : root_(root) {}

    // Adds the problems of value at path to out.
    void Check(const Json& s, const Json& v, const std::string& path, std::vector<std::string>& out)
    {
        // A schema may be a bare true or false: true accepts any value, false rejects it. This is
        // how "additionalProperties": false works, as CheckObject passes that false here with the
        // path of the extra key.
        if (s.is_boolean()) {
            if (!s.get<bool>()) out.push_back(path + ": nothing is allowed here");
            return;
        }
        for (const auto& [key, arg] : s.items()) {
            if (!Known(key)) out.push_back(path + ": the checker lacks the keyword " + key);
        }
        // Keywords beside a $ref are still checked after the definition, so both must hold. A
        // definition may refer to itself through properties or items, because each such step goes
        // down into a smaller value and the recursion ends.
        if (auto ref = s.find("$ref"); ref != s.end()) {
            const Json* target = Resolve(ref->get<std::string>());
            if (!target) {
                out.push_back(path + ": no definition " + ref->dump());
                return;
            }
            Check(*target, v, path, out);
        }
        // A wrong type ends the check of this value, which keeps one mistake from also being
        // reported by enum, const or anyOf.
        if (auto type = s.find("type"); type != s.end() && !HasType(*type, v)) {
            out.push_back(fmt::format("{}: expected {}, got {}", path, type->dump(), v.dump()));
            return;
        }
        if (auto e = s.find("enum"); e != s.end() && !Contains(*e, v))
            out.push_back(fmt::format("{}: {} is none of {}", path, v.dump(), e->dump()));
        if (auto c = s.find("const"); c != s.end() && !Same(*c, v))
            out.push_back(fmt::format("{}: expected {}", path, c->dump()));
        // The helpers are chosen by the value's own type, not by the schema's "type". A "minimum"
        // therefore has no effect on a string unless "type" rules the string out.
        if (v.is_number()) CheckNumber(s, v, path, out);
        if (v.is_string()) CheckString(s, v, path, out);
        if (v.is_array()) CheckArray(s, v, path, out);
        if (v.is_object()) CheckObject(s, v, path, out);
        if (auto any = s.find("anyOf"); any != s.end()) CheckAnyOf(*any, v, path, out);
        if (auto all = s.find("allOf"); all != s.end())
            for (const Json& part : *all)
                Check(part, v, path, out);
        // A value that fails the "if" has no problem; it only leaves "then" unapplied. "else" is
        // not in the known keywords and is reported.
        if (auto cond = s.find("if"); cond != s.end() && Conforms(*cond, v))
            if (auto then = s.find("then"); then != s.end()) Check(*then, v, path, out);
    }

private:
    static bool Known(const std::string& key)
    {
        // Some of these are accepted without being evaluated: $schema, title, description, default
        // and deprecated only annotate, and definitions matters only as a target of $ref.
        static const std::set<std::string> keys = {
            "$schema", "$ref",     "title",    "description", "default",    "deprecated",
            "type",    "enum",     "const",    "properties",  "required",   "additionalProperties",
            "items",   "minItems", "maxItems", "minimum",     "maximum",    "pattern",
            "anyOf",   "allOf",    "if",       "then",        "definitions"};
        return keys.contains(key);
    }

    // Returns a pointer into the root schema, or null when the reference does not start with "#/"
    // or a step is absent. Steps go through objects only, not array indexes.
    const Json* Resolve(const std::string& ref) const
    {
        if (!ref.starts_with("#/")) return nullptr;
        const Json* at = &root_;
        size_t start = 2;
        while (start <= ref.size()) {
            // For "#/definitions/x" the first key spans 2 to 13 and the next starts at 14. There
            // find gives npos, which min cuts to the size, 15; start becomes 16 and the loop ends.
            const size_t end = std::min(ref.find('/', start), ref.size());
            const std::string key = ref.substr(start, end - start);
            if (!at->is_object() || !at->contains(key)) return nullptr;
            at = &(*at)[key];
            start = end + 1;
        }
        return at;
    }

    static bool HasType(const Json& type, const Json& v)
    {
        // A list of types accepts the value if one of them fits.
        if (type.is_array()) {
            for (const Json& one : type)
                if (HasType(one, v)) return true;
            return false;
        }
        const std::string t = type.get<std::string>();
        if (t == "object") return v.is_object();
        if (t == "array") return v.is_array();
        if (t == "string") return v.is_string();
        if (t == "boolean") return v.is_boolean();
        if (t == "null") return v.is_null();
        if (t == "number") return v.is_number();
        // A float without a fraction counts as an integer: 3.0 survives the round trip through
        // int64_t unchanged, while 3.5 comes back as 3 and is refused.
        if (t == "integer")
            return v.is_number_integer() ||
                   (v.is_number_float() &&
                    v.get<double>() == static_cast<double>(static_cast<int64_t>(v.get<double>())));
        return false;
    }

    // JSON equality where 1 and 1.0 are the same number.
    static bool Same(const Json& a, const Json& b)
    {
        if (a.is_number() && b.is_number()) return a.get<double>() == b.get<double>();
        return a == b;
    }

    static bool Contains(const Json& list, const Json& v)
    {
        for (const Json& item : list)
            if (Same(item, v)) return true;
        return false;
    }

    static void CheckNumber(const Json& s, const Json& v, const std::string& path,
                            std::vector<std::string>& out)
    {
        const double n = v.get<double>();
        if (auto lo = s.find("minimum"); lo != s.end() && n < lo->get<double>())
            out.push_back(fmt::format("{}: {} is below {}", path, v.dump(), lo->dump()));
        if (auto hi = s.find("maximum"); hi != s.end() && n > hi->get<double>())
            out.push_back(fmt::format("{}: {} is above {}", path, v.dump(), hi->dump()));
    }

    void CheckString(const Json& s, const Json& v, const std::string& path,
                     std::vector<std::string>& out)
    {
        auto pattern = s.find("pattern");
        if (pattern == s.end()) return;
        // The schema's patterns keep to what POSIX extended expressions share with ECMAScript.
        regex_t re;
        // Only a yes or no is needed, hence REG_NOSUB and no match array below. The pattern may
        // match anywhere in the string, so one meant for the whole string needs ^ and $.
        if (regcomp(&re, pattern->get<std::string>().c_str(), REG_EXTENDED | REG_NOSUB) != 0) {
            out.push_back(
                fmt::format("{}: the pattern {} does not compile", path, pattern->dump()));
            return;
        }
        const bool matches = regexec(&re, v.get<std::string>().c_str(), 0, nullptr, 0) == 0;
        // The compiled pattern owns memory, so it is released before the result is used; after a
        // failed regcomp there is nothing to release.
        regfree(&re);
        if (!matches)
            out.push_back(fmt::format("{}: {} does not match {}", path, v.dump(), pattern->dump()));
    }

    void CheckArray(const Json& s, const Json& v, const std::string& path,
                    std::vector<std::string>& out)
    {
        if (auto lo = s.find("minItems"); lo != s.end() && v.size() < lo->get<size_t>())
            out.push_back(fmt::format("{}: fewer than {} items", path, lo->dump()));
        if (auto hi = s.find("maxItems"); hi != s.end() && v.size() > hi->get<size_t>())
            out.push_back(fmt::format("{}: more than {} items", path, hi->dump()));
        // One schema serves all elements, and the index becomes a path step, such as "/list/0" for
        // the first.
        if (auto items = s.find("items"); items != s.end())
            for (size_t i = 0; i < v.size(); ++i)
                Check(*items, v[i], fmt::format("{}/{}", path, i), out);
    }

    void CheckObject(const Json& s, const Json& v, const std::string& path,
                     std::vector<std::string>& out)
    {
        if (auto required = s.find("required"); required != s.end())
            for (const Json& key : *required)
                if (!v.contains(key.get<std::string>()))
                    out.push_back(fmt::format("{}: lacks {}", path, key.dump()));
        // Stands in for absent "properties". Being static, it can be bound by reference below
        // without copying the schema's own object.
        static const Json kNone = Json::object();
        auto found = s.find("properties");
        const Json& properties = found != s.end() ? *found : kNone;
        const auto extra = s.find("additionalProperties");
        for (const auto& [key, value] : v.items()) {
            const std::string at = path + "/" + key;
            // "additionalProperties" applies only to keys that "properties" does not list; without
            // it, unlisted keys pass unchecked.
            if (auto p = properties.find(key); p != properties.end())
                Check(*p, value, at, out);
            else if (extra != s.end())
                Check(*extra, value, at, out);
        }
    }

    void CheckAnyOf(const Json& options, const Json& v, const std::string& path,
                    std::vector<std::string>& out)
    {
        // The choice that got furthest into the value is the one that was meant.
        std::vector<std::string> closest;
        size_t furthest = 0;
        for (const Json& option : options) {
            std::vector<std::string> problems;
            Check(option, v, path, problems);
            if (problems.empty()) return;
            // Each message starts with its path, so the position of the first ": " is the path's
            // length. An option failing with "/a/b: expected" scores 4 and beats one failing at
            // the root with ": lacks", which scores 0. On a tie the earlier option stays.
            const size_t depth = problems.front().find(": ");
            if (closest.empty() || depth > furthest) {
                closest = std::move(problems);
                furthest = depth;
            }
        }
        out.push_back(path + ": matches none of its choices; the nearest says:");
        out.insert(out.end(), closest.begin(), closest.end());
    }

    bool Conforms(const Json& s, const Json& v)
    {
        std::vector<std::string> problems;
        Check(s, v, "", problems);
        return problems.empty();
    }

    // Held by reference, so the schema must outlive the checker.
    const Json& root_;
};

}  // namespace

std::vector<std::string> SchemaProblems(const nlohmann::json& schema, const nlohmann::json& value)
{
    std::vector<std::string> out;
    // The schema is passed twice: as the document that $ref searches and as the first schema to
    // apply. The empty path stands for the whole value, so problems at the top begin with ": ".
    Checker(schema).Check(schema, value, "", out);
    return out;
}

}  // namespace nr::testing
