// InventoryItem: a marker component for objects that stand for an inventory item in a scene.
// It carries no state and no behaviour; scenes and tools find such objects by its type.
#pragma once

#include "engine/core/Component.h"

class InventoryItem : public engine::Component {};
