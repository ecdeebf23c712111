#pragma once
// Whether a trigger volume and a box touch, without Bullet's contact generation: a trigger only
// needs to know how deep the two overlap (or how far apart they are), not where they touch, and
// Bullet's box-box contact search was most of the narrow phase of a race (trucks in the brake
// zones and checkpoints along the track).

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <LinearMath/btTransform.h>

namespace eng::physics {

/// The separation of two oriented boxes along the axis that separates them most (the 15 axes of
/// the separating-axis test): negative when they overlap (minus the depth along the axis of
/// least overlap), positive when apart (then at most their distance). The search stops at the
/// first axis that shows more than `enough`, and returns that. Half extents include Bullet's
/// margin, as its box-box test takes them.
float boxSeparation(const btTransform& a, const btVector3& halfA, const btTransform& b, const btVector3& halfB,
                    float enough);

}  // namespace eng::physics
