/*
 * Reads typed, range-checked values from one JSON object, giving the caller's fallback for a
 * missing key. A reader only borrows its pointer into the parsed document, which must outlive it
 * and the readers that Section makes from it. The getters go through Find, so an absent section
 * and an absent key look the same to them; a value that is there but does not fit throws
 * LoadError.
 */
#include "engine/io/settings_reader.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/io/json_text.h"
#include "engine/io/load_context.h"

namespace nr {

SettingsReader::SettingsReader(const nlohmann::json* object, std::string path, std::string file)
    : object_(object), path_(std::move(path)), file_(std::move(file))
{
    // A null pointer means absent and passes; a JSON null in the file is a value and fails here.
    if (object_ && !object_->is_object())
        throw LoadError(fmt::format("{}: {}: expected an object {{...}}, got {}", file_,
                                    path_.empty() ? "/" : path_, JsonSnippet(*object_)));
}

bool SettingsReader::Has(std::string_view key) const
{
    return Find(key) != nullptr;
}

const nlohmann::json* SettingsReader::Find(std::string_view key) const
{
    if (!object_) return nullptr;
    const auto it = object_->find(key);
    return it == object_->end() ? nullptr : &*it;
}

SettingsReader SettingsReader::Section(std::string_view key) const
{
    // The top path is "", so "physics" gives "/physics", and a section inside it extends that.
    return SettingsReader(Find(key), fmt::format("{}/{}", path_, key), file_);
}

double SettingsReader::NumberValue(const nlohmann::json& v, std::string_view at, double lo,
                                   double hi) const
{
    const auto expected = [&] { return fmt::format("a number from {} to {}", lo, hi); };
    if (!v.is_number()) Fail(at, expected(), v);
    const double n = v.get<double>();
    // NaN compares false with both bounds and would slip through them, hence the separate finite
    // test. lo and hi themselves are accepted.
    if (!std::isfinite(n) || n < lo || n > hi) Fail(at, expected(), v);
    return n;
}

std::string SettingsReader::TextValue(const nlohmann::json& v, std::string_view at) const
{
    if (!v.is_string()) Fail(at, "a string", v);
    return v.get<std::string>();
}

double SettingsReader::Number(std::string_view key, double fallback, double lo, double hi) const
{
    const nlohmann::json* v = Find(key);
    // The fallback is returned as given, without a check against lo and hi.
    return v ? NumberValue(*v, key, lo, hi) : fallback;
}

float SettingsReader::Float(std::string_view key, float fallback, float lo, float hi) const
{
    // Float bounds widen to double exactly, so a number between them is still between them after
    // rounding to float.
    return static_cast<float>(Number(key, fallback, lo, hi));
}

int SettingsReader::Whole(std::string_view key, int fallback, int lo, int hi) const
{
    const nlohmann::json* v = Find(key);
    if (!v) return fallback;
    // 8.0 is refused, since the parser stores it as a floating-point number. The range is tested
    // in 64 bits before narrowing: 4294967304 cast to a 32-bit int first would become 8 and pass.
    if (!v->is_number_integer() || v->get<int64_t>() < lo || v->get<int64_t>() > hi)
        Fail(key, fmt::format("a whole number from {} to {}", lo, hi), *v);
    return static_cast<int>(v->get<int64_t>());
}

bool SettingsReader::Flag(std::string_view key, bool fallback) const
{
    const nlohmann::json* v = Find(key);
    if (!v) return fallback;
    if (!v->is_boolean()) Fail(key, "true or false", *v);
    return v->get<bool>();
}

std::string SettingsReader::Text(std::string_view key, std::string fallback) const
{
    const nlohmann::json* v = Find(key);
    return v ? TextValue(*v, key) : fallback;
}

void SettingsReader::Fail(std::string_view at, std::string_view expected,
                          const nlohmann::json& got) const
{
    throw LoadError(fmt::format("{}: {}/{}: expected {}, got {}", file_, path_, at, expected,
                                JsonSnippet(got)));
}

void SettingsReader::Fail(std::string_view at, std::string_view message) const
{
    throw LoadError(fmt::format("{}: {}/{}: {}", file_, path_, at, message));
}

}  // namespace nr
