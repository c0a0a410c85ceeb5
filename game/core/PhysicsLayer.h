// Physics layer numbers used by the game's templates and casts.
#pragma once

struct PhysicsLayer {
    static constexpr int Default = 0;
    static constexpr int PLAYER = 8;
    static constexpr int ENEMY = 9;
    static constexpr int AI_ENTITY = 10;   // "AI Entity": a zombie's root and capsule
    static constexpr int WALL = 11;
    static constexpr int AI_TRIGGER = 12;  // "AI Trigger": sensor, target and hand triggers
    static constexpr int SCENE_OBJECT = 13;
    static constexpr int AI_SENSOR = 14;   // "AI Sensor": the sensor sphere alone
    static constexpr int FLOOR = 15;
    static constexpr int TRANSPARENT_WALL = 16;
    static constexpr int SKY = 17;
    static constexpr int DEADBODY = 18;
    static constexpr int WOODBOX = 19;
    static constexpr int ITEMS = 20;
    static constexpr int PLAYER_WEAPON = 21;
    static constexpr int TANK_WALL = 22;
    static constexpr int WOODBOX_AIM = 23;
};
