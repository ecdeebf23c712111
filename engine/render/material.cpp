/*
 * Maps shader names to ShaderKind values and back through one constant table, so a kind without an
 * entry there can't be parsed and prints as "Standard".
 */
#include "engine/render/material.h"

namespace eng::render {

namespace {
struct Entry {
    std::string_view name;
    ShaderKind kind;
};
constexpr Entry kShaders[] = {{"Standard", ShaderKind::Standard},
                              {"Unlit", ShaderKind::Unlit},
                              {"Transparent", ShaderKind::Transparent},
                              {"Particle", ShaderKind::Particle},
                              {"Sky", ShaderKind::Sky},
                              {"Additive", ShaderKind::Additive}};
}  // namespace

bool shaderFromName(std::string_view name, ShaderKind& out) {
    for (const Entry& e : kShaders)
        if (e.name == name) {
            out = e.kind;
            return true;
        }
    return false;
}

// Returning data() as a C string works because each view in the table covers a whole string
// literal, which ends in a null.
const char* shaderName(ShaderKind kind) {
    for (const Entry& e : kShaders)
        if (e.kind == kind) return e.name.data();
    return "Standard";
}

}  // namespace eng::render
