#pragma once

#include "platform/key.h"

namespace fovea {

class World;
class Object;

// Desktop keys act like the taps they stand for, so the window and the stress runner share them.

// Does what the key stands for, through the same taps a user would make. False when nothing
// on screen answers the key.
bool PressKey(World& world, Key key);

// The topmost visible object of that name that a tap would reach, or null.
Object* TopmostTappable(World& world, const char* name);

}  // namespace fovea
