// Joints between two bodies, for ragdolls. A joint sits on the entity of the body it moves
// (the limb) and ties it to `connectedBody`; left null, that is the nearest body on a parent
// entity (clone-safe: a copied ragdoll ties to its own parent limbs), and with none at all the
// limb is tied to a fixed point in the world. The anchor and axes are in the limb's local
// space; the connected side's frame is taken from the poses when the joint first forms, so the
// joint starts at rest. Connected bodies do not collide with each other unless
// `enableCollision` is set. A joint forms when both bodies are in the simulation, lapses while
// either is out, and forms again (with the same rest frame) when they are back; switching a
// body between kinematic and dynamic keeps it.
//
// Settings are read when the joint forms; call Rebuild() after changing them on a live joint.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class RigidBody;

namespace detail {
struct JointState;
struct PhysicsImpl;
}

class Joint : public Component {
public:
    ~Joint() override;

    struct Settings {
        Ref<RigidBody> connectedBody;
        glm::vec3 anchor{0.0f};            // local to the limb
        glm::vec3 axis{1.0f, 0.0f, 0.0f};  // local to the limb
        bool enableCollision = false;
        bool operator==(const Settings&) const = default;
    };

    // The joint's own; each kind hides this with its limits (reach these as Joint::settings).
    Settings settings;
    bool SameSettings(const Component& other) const override { return SettingsMatch(*this, other); }

    // Formed in the simulation right now.
    bool IsFormed() const;
    // Drops the joint and forms it again from the current settings and poses.
    void Rebuild();

    void OnEnabled() override;
    void OnDisabled() override;

protected:
    Joint() = default;
    // The settings; the joint forms afresh and measures its rest frame again.
    Joint(const Joint& o) : Component(o), settings(o.settings) {}

    detail::JointState* m_state = nullptr;

private:
    friend struct detail::PhysicsImpl;
    bool m_restFrameKnown = false;  // the connected-side frame was measured once
};

// Ball-and-socket with a cone limit and a twist limit: shoulders, hips, neck. `axis` is the
// twist axis (the bone direction); `swingAxis` fixes the orientation of the cone.
class ConeTwistJoint : public Joint {
public:
    ConeTwistJoint() = default;
    ConeTwistJoint(const ConeTwistJoint&) = default;

    struct Settings {
        glm::vec3 swingAxis{0.0f, 1.0f, 0.0f};  // local to the limb, made perpendicular to axis
        float swingLimit1 = 0.5f;  // radians: swing about the axis perpendicular to axis and swingAxis
        float swingLimit2 = 0.5f;  // radians: swing about swingAxis
        float twistLimit = 0.3f;   // radians, either way about axis
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const Component& other) const override {
        return Joint::SameSettings(other) && SettingsMatch(*this, other);
    }
};

// One rotational degree of freedom about `axis`: knees and elbows. Angles and limits are the
// limb's turn about `axis` against the connected body, positive as glm::angleAxis turns (so a
// shin whose axis is +X swings back, a knee's bending way, for positive angles).
class HingeJoint : public Joint {
public:
    HingeJoint() = default;
    HingeJoint(const HingeJoint&) = default;

    struct Settings {
        bool useLimits = true;
        float lowLimit = -0.5f;  // radians, from the rest pose
        float highLimit = 0.5f;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const Component& other) const override {
        return Joint::SameSettings(other) && SettingsMatch(*this, other);
    }
    // Current angle from the rest pose (radians), 0 while not formed.
    float Angle() const;
};

}  // namespace engine
