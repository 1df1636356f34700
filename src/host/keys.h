#pragma once

namespace fovea {

class World;
class Object;

// Desktop keys act like the taps they stand for, so the window and the stress runner share them.
enum class Key { Answer1, Answer2, Answer3, Enter, Escape, Up, Down, PageUp, PageDown };

// Returns whether the key did something.
bool PressKey(World& world, Key key);

// The topmost visible object of that name carrying an interactable button, or null.
Object* TopmostTappable(World& world, const char* name);

}  // namespace fovea
