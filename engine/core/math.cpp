/*
 * Implements the damped spring and the quaternion routines that are too long for the header.
 * Rotations are built from axis and angle, and Euler and EulerAngles are a pair that must keep the
 * same axis order. The formulas for rotating, inverting and comparing assume unit quaternions.
 * Both interpolations take the shorter way round.
 */
#include "engine/core/math.h"

namespace engine {

float mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime,
                        float deltaTime, float maxSpeed) {
  // Keeps the division below finite when smoothTime is zero or negative.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  // A polynomial approximation of e^-x, which gives the decay over this step without calling the
  // exponential function.
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTarget = target;
  float maxChange = maxSpeed * smoothTime;
  // Limiting the distance limits the speed: with maxSpeed 10 and smoothTime 0.5 the spring sees at
  // most 5 units, and target is moved to match.
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  // True when the result passed the real target: from 0 towards 10, an output of 10.2 gives true
  // == true and is set to 10, while 4 gives true == false and stays.
  if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
    output = originalTarget;
    velocity = (output - originalTarget) / deltaTime;
  }
  return output;
}

// The axis may have any length above the 1e-5 limit of Normalized. The half angle is used: 90
// degrees about Z gives about (0, 0, 0.707, 0.707).
Quaternion Quaternion::AngleAxis(float deg, Vector3 axis) {
  Vector3 n = axis.Normalized();
  float half = deg * mathf::kDeg2Rad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  // Applied as Z first, then X, then Y: q = qy * qx * qz.
  Quaternion qx = AngleAxis(xDeg, {1, 0, 0});
  Quaternion qy = AngleAxis(yDeg, {0, 1, 0});
  Quaternion qz = AngleAxis(zDeg, {0, 0, 1});
  return qy * qx * qz;
}

// Rotates with two cross products and no matrix; the result is right only for a unit quaternion.
Vector3 Quaternion::operator*(Vector3 v) const {
  Vector3 u{x, y, z};
  Vector3 t = Vector3::Cross(u, v) * 2.0f;
  return v + t * w + Vector3::Cross(u, t);
}

Vector3 Quaternion::EulerAngles() const {
  // Inverse of Euler(): rotation matrix of qy*qx*qz.
  float sinX = 2.0f * (w * x - y * z);
  // Rounding can push the sine slightly past 1, where asin would return NaN.
  sinX = mathf::Clamp(sinX, -1.0f, 1.0f);
  float ex, ey, ez;
  // With X near 90 or -90 degrees, Y and Z turn about the same line and cannot be told apart, so Z
  // is set to 0 and Y takes the whole turn.
  if (std::fabs(sinX) > 0.9999f) {
    ex = std::copysign(90.0f, sinX);
    ey = std::atan2(2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z)) * mathf::kRad2Deg;
    ey = -ey;
    ez = 0;
  } else {
    ex = std::asin(sinX) * mathf::kRad2Deg;
    ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y)) * mathf::kRad2Deg;
    ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z)) * mathf::kRad2Deg;
  }
  auto wrap = [](float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    // A tiny negative angle plus 360 can round to 360 itself; folding it to 0 keeps the range half
    // open.
    if (a >= 359.9999f) a = 0;
    return a;
  };
  return {wrap(ex), wrap(ey), wrap(ez)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.Normalized();
  // Normalized returns zero for a very short vector, which has no direction to look along.
  if (f.Length() < 1e-5f) return Identity();
  Vector3 r = Vector3::Cross(up, f).Normalized();
  // With the default up, looking straight up or down leaves no sideways direction, so X is used.
  if (r.Length() < 1e-5f) r = {1, 0, 0};
  Vector3 u = Vector3::Cross(f, r);
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  // Each branch divides by four times a component that is not near zero. Looking along -Z gives a
  // trace of -1 and m11 of 1, so the third branch runs with s = 4 and yields y = 1, a half turn
  // about Y.
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q;
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  // A quaternion and its negative are the same rotation; flipping b when the dot product is
  // negative avoids the long way round.
  float sign = Dot(a, b) < 0 ? -1.0f : 1.0f;
  Quaternion r{a.x + (b.x * sign - a.x) * t, a.y + (b.y * sign - a.y) * t,
               a.z + (b.z * sign - a.z) * t, a.w + (b.w * sign - a.w) * t};
  float len = std::sqrt(Dot(r, r));
  if (len < 1e-6f) return Identity();
  return {r.x / len, r.y / len, r.z / len, r.w / len};
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  t = mathf::Clamp01(t);
  float cosom = Dot(a, b);
  Quaternion bb = b;
  if (cosom < 0) {
    cosom = -cosom;
    bb = {-b.x, -b.y, -b.z, -b.w};
  }
  // Below about 1.8 degrees of arc the sine used as divisor nears zero, and a normalised straight
  // line is practically the same.
  if (cosom > 0.9995f) return LerpUnclamped(a, bb, t);
  float omega = std::acos(cosom);
  float so = std::sin(omega);
  float s0 = std::sin((1 - t) * omega) / so, s1 = std::sin(t * omega) / so;
  return {a.x * s0 + bb.x * s1, a.y * s0 + bb.y * s1, a.z * s0 + bb.z * s1, a.w * s0 + bb.w * s1};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  // The dot product is the cosine of half the angle, and its absolute value ignores sign: 0.7071
  // gives 45, doubled to 90 degrees. The cap at 1 keeps acos valid after rounding.
  float d = std::min(std::fabs(Dot(a, b)), 1.0f);
  return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * mathf::kRad2Deg;
}

}  // namespace engine
