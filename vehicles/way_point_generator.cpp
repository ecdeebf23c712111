/*
 * Drops breadcrumbs through a timer that renews itself: StartGeneratePoints schedules the first
 * GeneratePoint, and each GeneratePoint schedules the next.
 */
#include "vehicles/way_point_generator.h"

#include "platform/log.h"

eng::Ref<WayPointGenerator> WayPointGenerator::Instance;

void WayPointGenerator::reflect(eng::FieldList<WayPointGenerator>& r) {
    r.field("delayTime", &WayPointGenerator::delayTime);
    r.field("WayPointObject", &WayPointGenerator::WayPointObject);
    r.method("StartGeneratePoints", &WayPointGenerator::StartGeneratePoints);
    r.method("GeneratePoint", &WayPointGenerator::GeneratePoint);
}

void WayPointGenerator::onCreate() {
    Instance = this;
    if (delayTime < kMinDelay)
        eng::log::warning("WayPointGenerator on \"", name(), "\": delayTime ", delayTime, " is below ", kMinDelay,
                          " s; breadcrumbs are dropped every ", kMinDelay, " s instead");
}

// The floor is applied on each use, so delayTime keeps its loaded value. With 0, the first drop
// comes after 0.05 s and later ones every 0.1 s.
float WayPointGenerator::interval() const { return delayTime < kMinDelay ? kMinDelay : delayTime; }

void WayPointGenerator::StartGeneratePoints() { invoke("GeneratePoint", interval() * 0.5f); }

void WayPointGenerator::GeneratePoint() {
    if (eng::GameObject* player = eng::findWithTag("Player"); player && WayPointObject)
        eng::instantiate(WayPointObject, player->transform().position() + eng::Vec3{0, 0.3f, 0}, eng::Quat{});
    // Outside the check above, so a missing player or template skips one breadcrumb without ending
    // the chain.
    invoke("GeneratePoint", interval());
}
