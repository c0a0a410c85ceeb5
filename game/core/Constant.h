// Named tuning constants shared across the game.
#pragma once

// Compile-time values only, with no state and no set-up order; code that uses one must be rebuilt
// to see a change.
struct Constant {
    static constexpr float CAMERA_ZOOM_SPEED = 10.0f;
    static constexpr float DEFLECTION_SPEED = 2.0f;
    // Floats of this size step by about 0.001, so compare computed heights with a tolerance, not
    // for equality.
    static constexpr float FLOORHEIGHT = 10000.1f;
    static constexpr float POWERBUFFTIME = 30.0f;
    static constexpr float ITEM_HIGHPOINT = 1.2f;
    static constexpr float ITEM_LOWPOINT = 1.0f;
    static constexpr float PLAYING_WALKINGSPEED_DISCOUNT_WHEN_SHOOTING = 0.8f;
    static constexpr float ANIMATION_ENDS_PERCENT = 1.0f;
    static constexpr float SPARK_MIN_DISTANCE = 2.0f;
    static constexpr float MAX_WAVE_TIME = 1800.0f;
    static constexpr float DOCTOR_HP_RECOVERY = 1.0f;
    static constexpr float MARINE_POWER_UP = 1.2f;
    static constexpr float SWAT_HP = 2.0f;
    static constexpr float NERD_MORE_LOOT_RATE = 1.3f;
    static constexpr float COWBOY_SPEED_UP = 1.3f;
    static constexpr float RICHMAN_MONEY_MORE = 1.2f;
    static constexpr float ENEGY_ARMOR__DAMAGE_BOOST = 2.0f;
    static constexpr float ENEGY_ARMOR_HP_BOOST = 3.0f;
    static constexpr float ENEGY_ARMOR_SPEED_UP = 1.3f;
    static constexpr float POWER_BUFF = 2.0f;
    static constexpr int WOODBOX_LOOT = 300;
    // Fits a 32-bit int about 21 times over, but float cannot hold it exactly: multiplied by a
    // float factor it is first rounded to 100000000.
    static constexpr int MAX_CASH = 99999999;
    static constexpr int SELECTION_NUM = 3;
    static constexpr float R = 0.5f;
};
