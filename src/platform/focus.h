#pragma once

#include <vector>

#include "platform/geometry.h"

namespace fovea {

class Object;
class World;

// Keyboard focus over the screen tree. What can take the focus is what a finger could reach:
// a shown, interactable button (or a slider) that no panel covers. Objects in a scroll view
// count while the view could bring them under the finger; focusing one scrolls it into view.

// Whether the object could take the focus now.
bool IsFocusable(World& world, Object& o);
// Every object that could take the focus, in screen order: rows from the top (within a scroll
// view by their place in its content), left to right within a row.
std::vector<Object*> FocusOrder(World& world);
// The focused object if it could still take the focus, else null.
Object* FocusedObject(World& world);
// Moves the focus to `o` (null clears it) and scrolls it into view.
void SetFocus(World& world, Object* o);
// Tab (+1) and Shift+Tab (-1): the next or previous object in screen order, wrapping round.
// With no focus, Tab starts at the first and Shift+Tab at the last. False when nothing can
// take the focus.
bool MoveFocus(World& world, int step);
// An arrow key inside a group (the answers, the labels, the pairs board): the nearest member
// of the focused object's group in that direction. False when the focus is in no group or
// nothing lies that way.
bool MoveFocusInGroup(World& world, Vec2 direction);
// After a press by keyboard or screen reader: when what had the focus went away or a panel now
// covers it (Check brought up the verdict), the focus moves to the first control of the panel
// on top, so that the next Return and the screen reader carry on there.
void RefocusAfterPress(World& world);
// Sorts objects into screen order (as FocusOrder does).
void SortInScreenOrder(std::vector<Object*>& objects);
// The group the object belongs to: its nearest ancestor marked as a group, or null.
Object* FocusGroupOf(Object& o);

}  // namespace fovea
