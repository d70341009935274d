#pragma once
// Our vectors and quaternions to Bullet's and back.

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btVector3.h>

#include "engine/core/math.h"

namespace nr {

inline btVector3 ToBt(const Vec3& v)
{
    return {v.x, v.y, v.z};
}
inline btQuaternion ToBt(const Quat& q)
{
    return {q.x, q.y, q.z, q.w};
}
inline Vec3 FromBt(const btVector3& v)
{
    return {v.x(), v.y(), v.z()};
}
inline Quat FromBt(const btQuaternion& q)
{
    return Quat(q.w(), q.x(), q.y(), q.z());
}

}  // namespace nr
