#include "engine/physics/trigger_overlap.h"

#include <cmath>

namespace eng::physics {

float boxSeparation(const btTransform& a, const btVector3& halfA, const btTransform& b, const btVector3& halfB,
                    float enough) {
    // In A's frame: R takes B's axes (columns) into A's, t is B's centre.
    const btMatrix3x3& ra = a.getBasis();
    const btMatrix3x3& rb = b.getBasis();
    float r[3][3], absR[3][3], t[3];
    const btVector3 d = b.getOrigin() - a.getOrigin();
    for (int i = 0; i < 3; ++i) {
        const btVector3 ai = ra.getColumn(i);
        t[i] = ai.dot(d);
        for (int j = 0; j < 3; ++j) {
            r[i][j] = ai.dot(rb.getColumn(j));
            absR[i][j] = std::fabs(r[i][j]);
        }
    }
    float best = -1e30f;
    auto take = [&](float gap) {
        if (gap > best) best = gap;
        return best > enough;
    };
    for (int i = 0; i < 3; ++i)
        if (take(std::fabs(t[i]) - (halfA[i] + halfB[0] * absR[i][0] + halfB[1] * absR[i][1] + halfB[2] * absR[i][2])))
            return best;
    for (int j = 0; j < 3; ++j) {
        const float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (take(std::fabs(tj) - (halfA[0] * absR[0][j] + halfA[1] * absR[1][j] + halfA[2] * absR[2][j] + halfB[j])))
            return best;
    }
    // A's axis i across B's axis j; its length is the sine of their angle.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const float length = std::sqrt(std::fmax(0.0f, 1.0f - r[i][j] * r[i][j]));
            if (length < 1e-3f) continue;  // (nearly) parallel edges: a face axis covers them
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float reach = halfA[i1] * absR[i2][j] + halfA[i2] * absR[i1][j] + halfB[j1] * absR[i][j2] +
                                halfB[j2] * absR[i][j1];
            if (take((std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) - reach) / length)) return best;
        }
    }
    return best;
}

}  // namespace eng::physics
