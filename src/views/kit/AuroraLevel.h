// SPDX-License-Identifier: MIT
#pragma once

/// @brief Eases the aurora's drawn level toward the audio level it is given.
///
/// Each step closes 22 % of the gap while the level rises and 5 % while it falls, so the
/// picture swells quickly and settles slowly. Both values start at 0.08 and the level a
/// view is created with is never applied: only later changes move the target. Within a
/// ten-thousandth of the target the level is there.
class AuroraLevel
{
public:
    static constexpr double kInitial = 0.08;
    static constexpr float kFloor = 0.04f;

    /// A change of the input level to @p value. Levels at or below 0.04 (and values that
    /// are not finite) become 0.04; under @p reduceMotion the drawn level jumps at once.
    void change(float value, bool reduceMotion);
    /// One easing step (every 33 ms while the aurora is on screen).
    void step();

    [[nodiscard]] double display() const { return m_display; }
    [[nodiscard]] double target() const { return m_target; }
    /// The drawn level has reached the target: further steps change nothing.
    [[nodiscard]] bool settled() const { return m_display == m_target; }

private:
    double m_display = kInitial;
    double m_target = kInitial;
};
