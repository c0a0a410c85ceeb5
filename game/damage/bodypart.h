// bodypart: one limb of a character built from separate limb objects. It takes the damage
// message ("Damage", a float), keeps two budgets (going limp at 0 hit points, severing at 0 of
// the larger one), plays a short hit reaction on the character's animator ("randomhit" and
// "hit"), turns the whole character into a ragdoll when the limb goes limp, and severs the limb
// (a copy of the torn limb is left in the scene, the limb itself shrinks away) when it may.
//
// A limb goes intact -> limp -> severed; there is no way back. While limp (not severed) the
// ragdoll step repeats every frame: with nothing left to remove it only re-applies the push.
#pragma once

#include <glm/vec3.hpp>

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Entity;
class Value;
template <class T>
class Receivers;
}  // namespace engine

class bodypart : public engine::Component {
public:
    struct Settings {
        engine::Ref<engine::Entity> root;     // the character; its animator, agent and bodies are affected
        engine::Ref<engine::Entity> gibmesh;  // switched on when severed (the torn stump); may be empty
        engine::Ref<engine::Entity> limb;     // copied into the scene as the severed limb; may be empty
        engine::Ref<engine::Entity> limb2;    // copied at the first child (lower half of a two-segment limb)
        bool dismember = false;
        bool dismemberparent = false;  // when severed, shrink the parent away instead of the limb
        float hitpoints = 100.0f;
        float hitpointsbeforedismember = 400.0f;
        glm::vec3 hitvector{0.0f};  // force on the limb's own body while limp
        glm::vec3 hitpoint{0.0f};   // where that force is applied (world)
        std::vector<int> randomvalue{0, 0};  // the hit reaction variant is drawn from these
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    bodypart() = default;
    // The settings (the hit budgets as they stand); not whether it was severed.
    bodypart(const bodypart& o);

    static void DeclareReceivers(engine::Receivers<bodypart>& r);

    // Lowers both budgets (no clamp, no check of the limb's state) and starts the hit
    // reaction when the root has an animator.
    void Damage(float damage);

    bool DidDestroy() const { return diddestroy; }
    bool IsLimp() const { return settings.hitpoints <= 0.0f; }
    const glm::vec3& StartPosition() const { return startposition; }

    void OnStart() override;
    void OnFrame() override;

private:
    void DamageMessage(const engine::Value& v);
    engine::Routine hitanim();
    engine::Routine disable();
    void GoLimp();
    void Sever();

    bool diddestroy = false;
    glm::vec3 startposition{0.0f};
};
