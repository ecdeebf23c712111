#pragma once
// JSON text <-> eng::Value.

#include <optional>
#include <string>

#include "platform/value.h"

namespace eng {

/// Parses JSON text; on failure returns empty and sets `error` to "line L, column C: ..."
/// (engine/core/json_reader.cpp says what it takes).
std::optional<Value> parseJson(const std::string& text, std::string& error);
/// Reads and parses a file; `error` names the problem (missing file, syntax).
std::optional<Value> readJsonFile(const std::string& path, std::string& error);
/// Deterministic text: members in order, numbers in round-trip form.
std::string toJson(const Value& v, int indent = 1);

}  // namespace eng
