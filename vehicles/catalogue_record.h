#pragma once
// Reads one record of a data file (a catalogue entry) into a reflected struct, field by
// field, so every problem is logged naming the file, the record and the field:
//   catalogues/trucks.json: truck 2 "Titan": field "price": expected int, got string
// A field that cannot be read keeps its default; an unknown member is logged and skipped.

#include <string>

#include "platform/reflect.h"

namespace catalogue {

/// Reads the members of `v` (an object) into `out`'s reflected fields. `where` names the record
/// in log lines ("catalogues/trucks.json: truck 2 \"Titan\""). Returns the number of problems
/// logged (0: read cleanly).
int readRecord(const eng::TypeInfo& info, void* out, const eng::Value& v, const std::string& where);

template <typename T>
int readRecord(const eng::Value& v, T& out, const std::string& where) {
    return readRecord(T::staticType(), &out, v, where);
}

/// The array member `key` of a data file's top-level object; null, with a log line naming
/// the file, when it is missing or not an array.
const eng::Value::Array* arrayMember(const eng::Value& file, const std::string& key, const std::string& fileName);

/// How log lines name record `index` of a list: "<file>: <what> <index> \"<name>\"" (the name
/// when the record has a string "name").
std::string recordName(const std::string& file, const char* what, size_t index, const eng::Value& record);

/// `name` matches `pattern`: equal, or for a pattern "*suffix" any name ending in suffix.
bool nameMatches(const std::string& pattern, const std::string& name);

}  // namespace catalogue
