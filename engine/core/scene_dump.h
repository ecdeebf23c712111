#pragma once
// A JSON dump of the live scene: objects in hierarchy order with their poses and every
// reflected field of every component. Two runs with the same seed and input give the same
// bytes.

#include <string>

#include "platform/value.h"

namespace eng {

Value dumpScene();
/// Writes the dump; false (logged) when the file cannot be written.
bool writeSceneDump(const std::string& path);

}  // namespace eng
