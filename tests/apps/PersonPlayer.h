// A person at the keyboard and mouse, for the window tests: it plays only through the events
// WindowPlay pushes into SDL's queue, and only with the README's keys (mouse to look, W A S D to
// move, left button to fire, R to reload, Q to change weapon).
//
// Every frame it:
//   - turns (mouse motion) towards the zombie it attends to: the nearest one, seen or heard (it
//     reads the zombies' positions from the world as a stand-in for its eyes and ears, never
//     their state machines). A new target is noticed after a reaction time, and the turn is
//     eased and capped at a wrist's speed, and the hand trembles a little around the aim;
//   - fires (a click of the left button, at a finger's pace) only while the crosshair is on a
//     zombie: the view's ray meets one of its parts first;
//   - backs off (S) and strafes (A or D, away from walls) while a zombie is close, and stands
//     to shoot once there is room again; when the zombie it turns to stays hidden behind
//     something, it steps sideways and then walks (W) until it sees it again;
//   - reloads (R) when the HUD's reload prompt shows, and changes weapon (Q) when the HUD shows
//     the weapon in hand empty with nothing in reserve.
// What it reads on the screen comes through the `Hud` it is given, so the test decides which of
// the HUD's texts mean what.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <functional>
#include <string>

#include "engine/core/Ref.h"

namespace engine {
class Entity;
}

namespace window_test {

class WindowPlay;

class PersonPlayer {
public:
    // What the person reads off the screen.
    struct Hud {
        std::function<bool()> reloadPrompt;  // the prompt to reload shows
        std::function<bool()> dry;           // the weapon in hand is empty with no reserve
    };
    // The level HUD's reload prompt as shown in the window: "R: Reload" asks for R, "No ammo"
    // says the weapon in hand is dry.
    static Hud ReadTheScreen(WindowPlay& play);

    struct Settings {
        float reactionSeconds = 0.3f;  // from a new target to the first turn towards it
        float turnGain = 0.25f;        // share of the aim error turned per frame
        float maxTurnSpeed = 400.0f;   // degrees per second
        float tremor = 0.8f;           // degrees the aim wanders around the point it wants
        float clickSeconds = 0.18f;    // between two clicks of the fire button
        float closeDistance = 4.0f;    // a zombie this close makes the person give ground...
        float safeDistance = 6.5f;     // ...until it is this far again
        float strafeSeconds = 1.2f;    // before the strafe changes side
        float wallMargin = 1.5f;       // metres kept from a wall behind or beside
        float hiddenSeconds = 1.0f;    // a target out of sight this long makes it move to see it
        // Looks away (does nothing at all) until the first hit lands: the zombie that got
        // through, which the person must then turn to and deal with.
        bool distractedUntilHurt = false;
    };

    PersonPlayer(WindowPlay& play, Hud hud, Settings settings);
    PersonPlayer(WindowPlay& play, Hud hud) : PersonPlayer(play, std::move(hud), Settings{}) {}

    // Reads the world and the screen and pushes this frame's events (call before each Step).
    void Act();
    // Lets go of every key and button.
    void Stop();

    // What it did (for the test's messages).
    int Clicks() const { return m_clicks; }
    int Reloads() const { return m_reloads; }
    int Changes() const { return m_changes; }
    float ClosestApproach() const { return m_closest; }

private:
    struct Target {
        engine::Ref<engine::Entity> zombie;
        glm::vec3 point{0.0f};
        float distance = 0.0f;
    };

    bool FindTarget(const glm::vec3& eye, Target& out) const;
    bool CrosshairOnZombie(const glm::vec3& eye, const glm::vec3& forward) const;
    bool InSight(const glm::vec3& eye, const Target& target) const;
    float OpenSpace(const glm::vec3& from, const glm::vec3& direction, float reach) const;
    void Look(const glm::vec3& eye, const glm::vec3& forward, const Target* target);
    void Move(const Target* target, bool hidden);
    void Fire(bool onTarget);
    void Hold(int scancode, bool down);

    WindowPlay& m_play;
    Hud m_hud;
    Settings m_settings;
    engine::Ref<engine::Entity> m_attended;
    double m_noticedAt = -1.0;
    double m_lastClick = -1.0;
    double m_lastKeyTap = -1.0;
    double m_strafeSince = -1.0;
    int m_strafeSide = 1;  // +1 right (D), -1 left (A)
    bool m_givingGround = false;
    double m_hiddenSince = -1.0;  // game time the target went out of sight
    int m_tapFrames = 0;  // frames the tapped key (R or Q) stays down
    float m_degreesPerPixel;
    float m_lastHeading = 0.0f;
    glm::vec2 m_lastPixels{0.0f};
    int m_clicks = 0;
    int m_reloads = 0;
    int m_changes = 0;
    float m_closest = 1e9f;
    int m_healthSeen = -1;  // while distracted: the health it started with
};

}  // namespace window_test
