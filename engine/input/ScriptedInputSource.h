// An input source that tests and bots drive by hand, frame by frame: hold and release named
// buttons, keys and mouse buttons, set axes directly, move the mouse, turn the wheel, put
// fingers down, and tilt the device. What is set before a World::Step is what that frame sees.
//
// Held things stay held until released. A press and its release before the same frame still
// count as one frame held, so a bot's tap is never lost. Mouse movement and wheel steps are
// given once, to the next frame. A finger reports Began on the first frame, then Moved (in a
// frame after MoveTouch) or Stationary, and Ended or Canceled on its last.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <bitset>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputSource.h"

namespace engine {

class ScriptedInputSource : public InputSource {
public:
    ScriptedInputSource();

    // Named axes, read as given until cleared (Axis and AxisRaw both return it).
    void SetAxis(std::string_view name, float value);
    void ClearAxis(std::string_view name);
    // Named buttons.
    void Press(std::string_view name);
    void Release(std::string_view name);

    void PressKey(Key key);
    void ReleaseKey(Key key);
    void PressMouseButton(int button);
    void ReleaseMouseButton(int button);

    // Movement in pixels (x right, y up) for the next frame; the position follows it.
    void MoveMouse(float dx, float dy);
    // Puts the pointer somewhere without a movement.
    void SetMousePosition(float x, float y);
    // Wheel steps for the next frame (positive away from the user).
    void Scroll(float steps);

    // Fingers by id. Beginning an id already down, or moving or ending one that is not,
    // logs a warning and changes nothing.
    void BeginTouch(int fingerId, glm::vec2 position);
    void MoveTouch(int fingerId, glm::vec2 position);
    void EndTouch(int fingerId);
    void CancelTouch(int fingerId);

    void SetAcceleration(glm::vec3 acceleration);

    // Lets go of everything: buttons, keys, axes, fingers (gone without an Ended frame).
    void ReleaseAll();

    void Poll(InputFrame& frame) override;

private:
    struct Named {
        std::string name;
        float value = 0.0f;
        bool held = false;
        bool tapped = false;  // pressed since the last poll
    };
    struct Finger {
        Touch touch;
        bool began = false;
        bool moved = false;
        bool ending = false;
        TouchPhase endPhase = TouchPhase::Ended;
    };

    Named* FindNamed(std::vector<Named>& list, std::string_view name);
    Finger* FindFinger(int fingerId);

    std::vector<Named> m_axes;
    std::vector<Named> m_buttons;
    std::bitset<kKeyCount> m_keys, m_keyTaps;
    std::bitset<kMouseButtonCount> m_mouse, m_mouseTaps;
    glm::vec2 m_mousePosition{0.0f};
    glm::vec2 m_mouseDelta{0.0f};
    float m_scroll = 0.0f;
    bool m_positionSet = false;
    glm::vec3 m_acceleration{0.0f};
    bool m_accelerationSet = false;
    std::vector<Finger> m_fingers;
};

}  // namespace engine
