#pragma once
// Drops a breadcrumb object behind the player's truck every `delayTime` seconds from the end
// of the countdown until the scene ends.

#include "platform/scene.h"

class WayPointGenerator : public eng::Component {
    ENG_COMPONENT(WayPointGenerator)
public:
    static eng::Ref<WayPointGenerator> Instance;
    /// Smallest interval used: a zero or negative delayTime would drop one breadcrumb per frame.
    static constexpr float kMinDelay = 0.1f;

    float delayTime = 0;  // s between breadcrumbs
    eng::TemplateRef WayPointObject;

    static void reflect(eng::FieldList<WayPointGenerator>& r);

    /// Called when the countdown ends; the first breadcrumb follows after half the interval.
    void StartGeneratePoints();
    void GeneratePoint();

    void onCreate() override;

private:
    float interval() const;
};
