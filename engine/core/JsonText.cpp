/*
 * Parses JSON text in two passes: a bracket scan that refuses excessive nesting, then the
 * library's event parser filling the caller's tree. Either failure leaves as a byte offset that
 * one formatter turns into a line and column. The number readers work on the parsed tree
 * afterwards and leave their output untouched when they return false.
 */
#include "engine/core/JsonText.h"

#include <cfloat>
#include <climits>
#include <cmath>

namespace sl {

namespace {

std::string location(const std::string& text, size_t position) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < position && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The offset of the first bracket deeper than the limit, or npos.
size_t tooDeep(const std::string& text) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Brackets inside strings don't nest, and an escaped quote must not end the string, or the
        // rest would be counted wrongly.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return i;
        } else if (c == ']' || c == '}') {
            // Stray closers can take this below zero; the parser then stops at the first of them.
            --depth;
        }
    }
    return std::string::npos;
}

// The library's tree builder, keeping where and why parsing stopped (number overflow included,
// which the library reports without a position of its own).
struct LocatingParser : nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
    using json_sax_dom_parser::json_sax_dom_parser;
    size_t position = 0;
    std::string message;
    bool parse_error(std::size_t at, const std::string&, const nlohmann::detail::exception& e) {
        position = at;
        message = e.what();
        return false;
    }
};

}  // namespace

bool parseJsonText(const std::string& text, const std::string& file, nlohmann::json& out,
                   std::string& error,
                   const std::function<std::string(const std::string&, size_t)>& where) {
    auto at = [&](size_t offset) {
        std::string w = where ? where(text, offset) : std::string();
        return file + ": " + location(text, offset) + (w.empty() ? "" : ": " + w);
    };
    if (size_t deep = tooDeep(text); deep != std::string::npos) {
        error = at(deep) + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return false;
    }
    out = nlohmann::json();
    LocatingParser parser(out, /*allow_exceptions=*/false);
    if (nlohmann::json::sax_parse(text, &parser) && parser.message.empty()) return true;
    // The library counts the characters read, so the offending one sits one before; zero stays
    // zero.
    error = at(parser.position > 0 ? parser.position - 1 : 0) + ": not valid JSON: " + parser.message;
    // Drops the half-built tree, so a failed parse leaves null.
    out = nlohmann::json();
    return false;
}

bool jsonFloat(const nlohmann::json& j, float& out) {
    if (!j.is_number()) return false;
    double v = j.get<double>();
    // Checked as a double, because narrowing a value beyond float's range is undefined. 1e39 is
    // refused.
    if (!std::isfinite(v) || std::fabs(v) > double(FLT_MAX)) return false;
    out = float(v);
    return true;
}

bool jsonInt(const nlohmann::json& j, int& out) {
    // Unsigned comes first because the integer test below also accepts it, and a huge value would
    // turn negative as int64_t.
    if (j.is_number_unsigned()) {
        if (j.get<uint64_t>() > uint64_t(INT_MAX)) return false;
        out = int(j.get<uint64_t>());
        return true;
    }
    if (j.is_number_integer()) {
        int64_t v = j.get<int64_t>();
        if (v < INT_MIN || v > INT_MAX) return false;
        out = int(v);
        return true;
    }
    if (j.is_number_float()) {
        double v = j.get<double>();
        // The negated range test also refuses NaN, and must precede the cast. 3.0 gives 3, while
        // 3.5 is refused.
        if (!(v >= double(INT_MIN) && v <= double(INT_MAX)) || v != std::floor(v)) return false;
        out = int(v);
        return true;
    }
    return false;
}

}  // namespace sl
