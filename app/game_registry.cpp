#include "app/game_registry.h"

#include "engine/app/demo_components.h"

namespace truckrace {

void addGameOptions(CLI::App&) {}

void registerGame(const eng::AppConfig&) {
    eng::registerDemoComponents();
}

void afterFrame(const eng::AppConfig&) {}
bool finished() { return false; }
int report(const eng::AppConfig&) { return 0; }

}  // namespace truckrace
