/*
 * Keeps the app's hooks in one list, in the order added.
 */
#include "engine/app/app_hooks.h"

namespace eng {

void AppHooks::add(AppHook hook) { all().push_back(std::move(hook)); }
std::vector<AppHook>& AppHooks::all() {
    static std::vector<AppHook> h;
    return h;
}

}  // namespace eng
