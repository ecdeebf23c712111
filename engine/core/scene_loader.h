#pragma once
// Builds detached object trees from scene and template data.
//
// Scene file: {"objects": [<object>...]}. Template file: {"root": <object>}. An object:
//   {"id": "race", "name": "RaceManager", "tag": "Untagged", "layer": "Default",
//    "active": true, "position": [x,y,z], "rotation": [ex,ey,ez] (degrees), "scale": [..],
//    "template": "Props/Cone" (start from a copy of a template; components below then
//                              override fields of the copy's components of the same type),
//    "components": [{"type": "RaceManager", "enabled": true, "<field>": <value>, ...}],
//    "children": [<object>...]}
// References: {"ref": "<id>"} or {"ref": "<path/of/names>"} within the same file.
//
// Bad data never crashes. What happens to each fault (each logged once, naming the file,
// the object path, the component and the field):
//   malformed JSON            the load fails; nothing changes
//   duplicate id              the load fails
//   entry that is not an object, unknown component type   that entry is skipped
//   unknown field or key      skipped
//   wrong value type          the field keeps its default
//   dangling reference        the field is left empty
//   missing template          an empty object stands in

#include <memory>
#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/value.h"

namespace eng {

class SceneLoader {
public:
    /// Builds the roots listed under `listKey`. False when the load must fail.
    static bool build(const Value& doc, const std::string& file, std::vector<std::unique_ptr<GameObject>>& roots,
                      const char* listKey = "objects");
    /// A template from a template file's data; null on failure.
    static TemplateRef buildTemplate(const Value& doc, const std::string& file, const std::string& path);
};

}  // namespace eng
