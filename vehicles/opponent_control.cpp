#include "vehicles/opponent_control.h"

void OpponentControl::reflect(eng::FieldList<OpponentControl>& r) {
    r.field("difficulty", &OpponentControl::difficulty);
    r.field("aiState", &OpponentControl::aiState);
    r.method("SetDifficulty", &OpponentControl::SetDifficulty);
}

void OpponentControl::SetDifficulty(AiDifficulty) {}
void OpponentControl::RandomizeAIBehaviour() {}
void OpponentControl::Navigate() {}
void OpponentControl::FeedInput(float, float, float) {}
eng::Sequence OpponentControl::Nitro(float) { co_return; }
eng::Sequence OpponentControl::Overtake() { co_return; }
void OpponentControl::onCreate() {}
void OpponentControl::onFirstFrame() {}
void OpponentControl::onPhysicsStep() {}
void OpponentControl::onFrame() {}
void OpponentControl::onCollisionEnter(const eng::Collision&) {}
void OpponentControl::onTriggerEnter(eng::Collider&) {}
void OpponentControl::onTriggerStay(eng::Collider&) {}
void OpponentControl::onTriggerExit(eng::Collider&) {}
void OpponentControl::triggerEntered(eng::GameObject&) {}
void OpponentControl::triggerStayed(eng::GameObject&) {}
void OpponentControl::triggerExited(eng::GameObject&) {}
void OpponentControl::bumped(eng::GameObject&) {}
