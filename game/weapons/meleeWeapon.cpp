// meleeWeapon: the quick strike's swing and its delayed ray.
#include "game/weapons/meleeWeapon.h"

#include "engine/animation/ClipPlayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/Receivers.h"
#include "engine/core/Value.h"
#include "engine/core/World.h"
#include "game/core/Dispatcher.h"
#include "game/weapons/raycastfire.h"

namespace VEZID {

// Performs a quick strike on request, with no per-frame work. The "melee" message carries the
// shooter to melee, which refuses while a one-shot clip still plays, then starts sound and clip
// and hands over to Strike. Strike waits firedelay seconds and casts the ray in the shooter's
// name.
void meleeWeapon::DeclareReceivers(engine::Receivers<meleeWeapon>& r) { r.Add("melee", &meleeWeapon::MeleeMessage); }

// A value holding no Dispatcher is expected to arrive as null, which melee accepts as a strike
// without an owner.
void meleeWeapon::MeleeMessage(const engine::Value& v) { melee(v.AsComponentOf<Dispatcher>()); }

void meleeWeapon::OnCreate() { FindParts(); }

void meleeWeapon::FindParts() {
    if (!weaponfirer) {
        if (engine::Entity* e = settings.rayfirer.Get()) weaponfirer = e->Get<raycastfire>();
        // Falls back to a firer among the children when the setting names none or its entity lacks
        // one.
        if (!weaponfirer) weaponfirer = GetEntity().FindInChildren<raycastfire>(true);
    }
    if (!myanimation) myanimation = Get<engine::ClipPlayer>();
}

void meleeWeapon::melee(Dispatcher* shooter) {
    FindParts();
    engine::ClipPlayer* clips = myanimation.Get();
    // Checked before anything starts, so a refused request makes no sound and counts no swing.
    // Without a clip player nothing holds requests back.
    if (clips && clips->IsPlayingOnce()) return;
    engine::Random& random = GetWorld().GetRandom();
    if (engine::AudioSource* s = settings.myAudioSource.Get(); s && settings.attackSound) {
        s->settings.pitch = 0.9f + 0.1f * random.Value();
        s->SetClip(settings.attackSound);
        s->Play();
    }
    if (clips && !settings.attackAnims.empty()) {
        const std::string& clip =
            settings.attackAnims[static_cast<size_t>(random.Range(0, static_cast<int>(settings.attackAnims.size())))];
        if (clips->State(clip)) {
            clips->Rewind(clip);
            clips->Play(clip);
        }
    }
    ++m_swings;
    // The shooter crosses the delay as a Ref, not a raw pointer, which could dangle if the shooter
    // were destroyed meanwhile.
    StartRoutine(Strike(shooter ? shooter->RefThis<Dispatcher>() : engine::Ref<Dispatcher>()), kStrikeRoutine);
}

engine::Routine meleeWeapon::Strike(engine::Ref<Dispatcher> shooter) {
    co_await engine::Seconds(settings.firedelay);
    // The owner is passed on: a kill by the strike reports to the player like a shot's.
    if (raycastfire* f = weaponfirer.Get()) {
        ++m_strikes;
        f->fireMelee(shooter.Get());
    }
}

}  // namespace VEZID
