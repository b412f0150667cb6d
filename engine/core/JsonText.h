#pragma once
// Reading JSON that comes from outside (content files, scripts): located errors and bounds that
// keep a hostile file from crashing the reader.
#include <cstddef>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace sl {

/// Deeper nesting is refused before parsing: walking, copying and printing a JSON tree all
/// recurse, so a file of a few thousand brackets would otherwise overflow the stack.
constexpr int kMaxJsonDepth = 256;

/// Parses `text`; on failure returns false and sets `error` to "<file>: line L, column C: ...".
/// `where`, when given, names what encloses the fault (it gets the text and the fault's offset)
/// and goes after the line and column.
bool parseJsonText(const std::string& text, const std::string& file, nlohmann::json& out,
                   std::string& error,
                   const std::function<std::string(const std::string&, size_t)>& where = {});

/// A JSON number as a finite float (false for other types, NaN or beyond float's range).
bool jsonFloat(const nlohmann::json& j, float& out);
/// A JSON number as an int: a whole value within int's range.
bool jsonInt(const nlohmann::json& j, int& out);

}  // namespace sl
