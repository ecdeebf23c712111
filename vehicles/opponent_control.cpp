/*
 * Turns route and race state into car inputs through two loops that share the member fields. The
 * physics step reads the car's speed and the speed cap, then works out steering and throttle and
 * writes them in one pass. The frame loop watches for a stuck truck and asks for the respawn.
 * Collisions and triggers do not steer or brake themselves: they change fields such as avoidOffset
 * and brakezone, which the next physics step reads, or start sequences that run over many frames.
 * Nitro is the exception and sets its flag on the car directly.
 */
#include "vehicles/opponent_control.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "race/progress_tracker.h"
#include "race/race_manager.h"
#include "race/statistics.h"
#include "vehicles/brakezone.h"
#include "vehicles/car_controller.h"

// paceScale is not listed: SetDifficulty derives it from difficulty on the first frame, and under
// Custom it keeps its value, 1 by default.
void OpponentControl::reflect(eng::FieldList<OpponentControl>& r) {
    r.field("difficulty", &OpponentControl::difficulty);
    r.field("aiState", &OpponentControl::aiState);
    r.field("stats", &OpponentControl::stats);
    r.field("car_controller", &OpponentControl::car_controller);
    r.field("accelerationSensitivity", &OpponentControl::accelerationSensitivity);
    r.field("accelerationWander", &OpponentControl::accelerationWander);
    r.field("accelerationFluctationRate", &OpponentControl::accelerationFluctationRate);
    r.field("brakeSensitivity", &OpponentControl::brakeSensitivity);
    r.field("steerSensitivity", &OpponentControl::steerSensitivity);
    r.field("maxWanderDistance", &OpponentControl::maxWanderDistance);
    r.field("wanderRate", &OpponentControl::wanderRate);
    r.field("cautionSpeed", &OpponentControl::cautionSpeed);
    r.field("overtakeStrength", &OpponentControl::overtakeStrength);
    r.field("nitroProbability", &OpponentControl::nitroProbability);
    r.field("cautionAngle", &OpponentControl::cautionAngle);
    r.field("cautionAmount", &OpponentControl::cautionAmount);
    r.field("maxOvertakeTime", &OpponentControl::maxOvertakeTime);
    r.field("randomBehaviour", &OpponentControl::randomBehaviour);
    r.field("respawnTime", &OpponentControl::respawnTime);
    r.field("minRouteProgress", &OpponentControl::minRouteProgress);
    r.field("target", &OpponentControl::target);
    r.field("overtakeTarget", &OpponentControl::overtakeTarget);
    r.field("offsetTargetPos", &OpponentControl::offsetTargetPos);
    r.field("newSteer", &OpponentControl::newSteer);
    r.field("avoidOffset", &OpponentControl::avoidOffset);
    r.field("randomValue", &OpponentControl::randomValue);
    r.field("requiredSpeed", &OpponentControl::requiredSpeed);
    r.field("aproachingAngle", &OpponentControl::aproachingAngle);
    r.field("spinningAngle", &OpponentControl::spinningAngle);
    r.field("cautionRequired", &OpponentControl::cautionRequired);
    r.field("throttleSensitvity", &OpponentControl::throttleSensitvity);
    r.field("throttle", &OpponentControl::throttle);
    r.field("targetAngle", &OpponentControl::targetAngle);
    r.field("stuckTimer", &OpponentControl::stuckTimer);
    r.field("topSpeed", &OpponentControl::topSpeed);
    r.field("currentSpeed", &OpponentControl::currentSpeed);
    r.field("brakeSpeed", &OpponentControl::brakeSpeed);
    r.field("overtakeCounter", &OpponentControl::overtakeCounter);
    r.field("overtakeNow", &OpponentControl::overtakeNow);
    r.field("brakezone", &OpponentControl::brakezone);
    r.method("SetDifficulty", &OpponentControl::SetDifficulty);
    r.method("RandomizeAIBehaviour", &OpponentControl::RandomizeAIBehaviour);
    r.method("Nitro", &OpponentControl::Nitro);
}

void OpponentControl::onCreate() {
    stats = getComponent<Statistics>();
    car_controller = getComponent<Car_Controller>();
    // Picks the noise row this driver reads, so that drivers with equal settings do not wander in
    // step.
    randomValue = eng::Random::range(0.0f, 100.0f);
}

void OpponentControl::onFirstFrame() {
    if (!car_controller) car_controller = getComponent<Car_Controller>();
    if (!stats) stats = getComponent<Statistics>();
    // Replaces gains set in the scene, unless difficulty is Custom.
    SetDifficulty(difficulty);
    RandomizeAIBehaviour();
}

void OpponentControl::SetDifficulty(AiDifficulty d) {
    switch (d) {
        case AiDifficulty::Custom:
            // Leaves before the assignment at the end, so the stored difficulty stays as it was
            // too.
            return;
        case AiDifficulty::Easy:
            accelerationSensitivity = 0.5f;
            brakeSensitivity = 0.5f;
            accelerationWander = eng::Random::range(0.5f, 0.75f);
            nitroProbability = eng::Random::range(0.0f, 0.25f);
            paceScale = 0.88f;
            break;
        case AiDifficulty::Meduim:
            accelerationSensitivity = 0.8f;
            brakeSensitivity = 0.8f;
            accelerationWander = eng::Random::range(0.1f, 0.25f);
            nitroProbability = eng::Random::range(0.25f, 0.75f);
            paceScale = 1;
            break;
        case AiDifficulty::Hard:
            accelerationSensitivity = 1;
            brakeSensitivity = 1;
            accelerationWander = 0;
            nitroProbability = eng::Random::range(0.5f, 1.0f);
            paceScale = 1;
            break;
    }
    difficulty = d;
}

// Applies to Custom drivers as well: hand-set wander and fluctuation rates last only with
// randomBehaviour off.
void OpponentControl::RandomizeAIBehaviour() {
    if (!randomBehaviour) return;
    wanderRate = eng::Random::range(0.01f, 0.25f);
    accelerationFluctationRate = eng::Random::range(0.1f, 1.0f);
}

void OpponentControl::onPhysicsStep() {
    if (!stats || !car_controller) return;
    currentSpeed = car_controller->currentSpeed;
    // Knocked out beats brake zone, which beats the car's own limit, and the knocked-out cap is
    // not scaled by paceScale. On Easy a zone speed of 50 gives 50 * 0.88 = 44.
    topSpeed = stats->knockedOut ? brakeSpeed : (brakezone ? brakeSpeed : car_controller->topSpeed) * paceScale;
    Navigate();
}

void OpponentControl::Navigate() {
    target = stats->target;
    if (!target) return;  // no route look-ahead yet: the inputs stay as they are
    requiredSpeed = topSpeed;

    const eng::Transform& self = transform();
    aproachingAngle = eng::angleBetween(target->forward(), self.forward());
    const eng::Rigidbody* body = car_controller->rigid.get();
    spinningAngle = body ? body->angularVelocity().magnitude() * cautionAmount : 0.0f;
    // The larger of bend angle and spin decides, so the two do not add up. With the default
    // settings and a top speed of 100, a bend of 22.5 degrees gives a caution of 0.5 and a
    // required speed halfway between 100 and 30, which is 65.
    cautionRequired = eng::inverseLerp(0, cautionAngle, std::max(spinningAngle, aproachingAngle));
    requiredSpeed = eng::lerp(topSpeed, topSpeed * cautionSpeed, cautionRequired);

    const float time = eng::Time::gameTime();
    // Wander maps noise around 0.5 to both sides of the route: noise 0.75 with a distance of 3
    // gives 0.5 * 3 * 0.1 = 0.15 m to the right. While overtaking, avoidOffset replaces the wander
    // instead of adding to it.
    const float offset = aiState == AiState::Overtaking
                             ? avoidOffset
                             : (2 * eng::perlinNoise(time * wanderRate, randomValue) - 1) * maxWanderDistance * 0.1f;
    offsetTargetPos = target->position() + target->right() * offset;

    throttleSensitvity = requiredSpeed < currentSpeed ? brakeSensitivity : accelerationSensitivity;
    // The speed error times the gain saturates at one unit of speed for a gain of 1. The noise
    // factor then scales braking as well as throttle: with accelerationWander 0.1 it is 0.9 plus a
    // tenth of the noise, so an error of -1 at gain 0.8 ends between -0.72 and -0.8 for noise from
    // 0 to 1.
    throttle = std::clamp((requiredSpeed - currentSpeed) * throttleSensitvity, -1.0f, 1.0f) *
               ((1 - accelerationWander) +
                eng::perlinNoise(time * accelerationFluctationRate, randomValue) * accelerationWander);

    const eng::Vec3 local = self.inverseTransformPoint(offsetTargetPos);
    // In the truck's own axes x is right and z ahead, so a point to the right gives a positive
    // angle. A point 1 m right and 10 m ahead is about 5.7 degrees, or a steer of 0.057 at the
    // default sensitivity.
    targetAngle = std::atan2(local.x, local.z) * eng::kRad2Deg;
    newSteer = std::clamp(targetAngle * steerSensitivity, -1.0f, 1.0f);

    // Splits the signed throttle so that motor and brake are never both above 0: -0.8 becomes
    // motor 0 and brake 0.8.
    FeedInput(std::clamp(throttle, 0.0f, 1.0f), -std::clamp(throttle, -1.0f, 0.0f), newSteer);
}

void OpponentControl::FeedInput(float motor, float brake, float steer) {
    car_controller->motorInput = motor;
    car_controller->brakeInput = brake;
    car_controller->handbrakeInput = 0;
    car_controller->steerInput = steer;
}

void OpponentControl::onFrame() {
    RaceManager* rm = RaceManager::instance.get();
    // Both stuck timers stand still outside the race, so waiting on the grid does not lead to a
    // respawn.
    if (!rm || !rm->raceStarted || !stats || stats->finishedRace || stats->knockedOut) return;
    const float dt = eng::Time::frameTime();
    if (currentSpeed > 3) stuckTimer = 0;
    else stuckTimer += dt;
    bool stuck = stuckTimer >= respawnTime;
    // The route progress of each window of respawnTime seconds.
    if (const ProgressTracker* pt = getComponent<ProgressTracker>()) {
        progressTimer += dt;
        if (progressTimer >= respawnTime) {
            // Compared once per full window, not continuously. Moving backwards along the route
            // gives a negative difference and so counts as stuck too.
            stuck = stuck || pt->progressDistance - progressMark < minRouteProgress;
            progressMark = pt->progressDistance;
            progressTimer = 0;
        }
    }
    if (stuck) {
        stuckTimer = 0;
        progressTimer = 0;
        rm->RespawnRacer(&gameObject(), stats->lastPassedNode.get(), 2);
        // Read again after the respawn, so that the new window starts from the distance the
        // tracker reports now, not from the old mark.
        if (const ProgressTracker* pt = getComponent<ProgressTracker>()) progressMark = pt->progressDistance;
    }
}

// ---- Overtaking ----

void OpponentControl::onCollisionEnter(const eng::Collision& collision) {
    if (collision.gameObject) bumped(*collision.gameObject);
}

// Accepts only another racer, known by Statistics on its root object, that lies in the half-space
// ahead; a bump from behind changes nothing.
void OpponentControl::bumped(eng::GameObject& other) {
    eng::GameObject* root = other.root();
    if (root == gameObject().root() || !root->getComponent<Statistics>()) return;
    const eng::Vec3 toOther = root->transform().position() - transform().position();
    if (eng::angleBetween(transform().forward(), toOther) >= 90) return;
    overtakeTarget = &root->transform();
    // A running overtake is not started twice: its loop picks up the new target on its next frame,
    // and its time limit is not extended.
    if (!overtakeNow) startSequence(Overtake());
}

eng::Sequence OpponentControl::Overtake() {
    aiState = AiState::Overtaking;
    overtakeNow = true;
    while (overtakeNow) {
        overtakeCounter += eng::Time::frameTime();
        if (overtakeCounter > maxOvertakeTime) break;
        if (eng::Transform* other = overtakeTarget.get()) {
            const eng::Vec3 local = transform().inverseTransformPoint(other->position());
            // Aims for the side away from the other racer: one to the right has a positive angle
            // and gives -1.5 m, to the left, by default. If the target is gone, the last offset
            // holds until time runs out.
            avoidOffset = -overtakeStrength * eng::sign(std::atan2(local.x, local.z));
            const float dist = eng::distance(other->position(), transform().position());
            const float angle = eng::angleBetween(transform().forward(), other->position() - transform().position());
            // Ends once the other racer is behind and more than 5 m away, or more than 20 m away
            // in any direction.
            if ((angle > 90 && dist > 5) || dist > 20) break;
        }
        co_await eng::nextFrame();
    }
    overtakeNow = false;
    aiState = AiState::FollowingPath;
    // Without this reset the next overtake would start with the old time and end early.
    overtakeCounter = 0;
}

// ---- Nitro triggers and brake zones ----

void OpponentControl::onTriggerEnter(eng::Collider& other) { triggerEntered(other.gameObject()); }
void OpponentControl::onTriggerStay(eng::Collider& other) { triggerStayed(other.gameObject()); }
void OpponentControl::onTriggerExit(eng::Collider& other) { triggerExited(other.gameObject()); }

void OpponentControl::triggerEntered(eng::GameObject& other) {
    if (!other.compareTag("NitroTrigger")) return;
    // With nitroProbability 0.25 about one trigger entry in four starts the nitro.
    if (eng::Random::range(0.0f, 1.0f) <= nitroProbability) startSequence(Nitro(5));
}

eng::Sequence OpponentControl::Nitro(float duration) {
    // Refusing while nitro already burns keeps a single sequence in charge of the flag; a second
    // one would otherwise have its burn cut short when the first ends.
    if (!enabled() || (stats && stats->knockedOut) || !car_controller || car_controller->usingNitro) co_return;
    car_controller->usingNitro = true;
    co_await eng::waitSeconds(duration);
    // Checked again because the car may have gone during the wait.
    if (car_controller) car_controller->usingNitro = false;
}

void OpponentControl::triggerStayed(eng::GameObject& other) {
    const Brakezone* zone = other.getComponent<Brakezone>();
    if (!zone) return;
    brakezone = true;
    // Stays set after the zone is left, so a driver knocked out later is capped at the last zone's
    // speed.
    brakeSpeed = zone->targetSpeed;
    eng::log::debug("BreakZone");
}

void OpponentControl::triggerExited(eng::GameObject& other) {
    // If zones overlap, leaving one clears the flag until the next stay call from the other sets
    // it again.
    if (other.getComponent<Brakezone>()) brakezone = false;
}
