// Builds what shows the player being hurt and dying, around the level's player:
//   - on the player's camera, the blood overlay (CameraBloodEffect);
//   - the feedback screen (canvas "DamageFeedback", under the HUD): the red pain flash (the
//     full-screen image tagged "PainFade" with its PainFader), and the hit-direction marks
//     (the health figure is the HUD's, beside its bar);
//   - the death view: the kill camera (inactive, a child of the player, behind and above
//     the spot where the body falls) and the player's full body (inactive, on the humanoid
//     skeleton, falling by the "PlayerBody" controller), with the KillCam that switches
//     between them and first person;
//   - the level's popup manager.
// RegisterDamageTemplates adds the floating-number template and the gibs template.
#pragma once

#include "engine/core/Ref.h"

class CameraBloodEffect;
class DamangePopupManager;
class HitDirectionIndicator;
class PainFader;

namespace engine {
class Entity;
class World;
}  // namespace engine

namespace VEZID {
class KillCam;
}

namespace DamageNames {
inline constexpr const char* Canvas = "DamageFeedback";
inline constexpr const char* PainFade = "PainFade";
inline constexpr const char* HitArc = "HitArc";
inline constexpr const char* HitTip = "HitTip";
inline constexpr const char* KillCamera = "KillCamera";
inline constexpr const char* Body = "PlayerBody";
inline constexpr const char* BodyController = "PlayerBody";
inline constexpr const char* PopupManager = "DamagePopups";
inline constexpr const char* Gibs = "Gibs";
}  // namespace DamageNames

struct DamageFeedback {
    engine::Ref<CameraBloodEffect> blood;
    engine::Ref<PainFader> pain;
    engine::Ref<HitDirectionIndicator> hitDirection;
    engine::Ref<VEZID::KillCam> killCam;
    engine::Ref<DamangePopupManager> popups;
};

// `eye` is the player's first-person camera object.
DamageFeedback BuildDamageFeedback(engine::World& world, engine::Entity& player, engine::Entity& eye);

void RegisterDamageTemplates(engine::World& world);
