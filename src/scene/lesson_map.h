#pragma once

#include <string>

#include "platform/controls.h"
#include "platform/geometry.h"
#include "state/enums.h"

namespace fovea {

class Object;

// The lesson map: header, the winding path of the 19 categories with their pop-up boxes, the
// settings panel and the map's own notices.
void BuildLessonMap(Object& root);
void WireLessonMap(Object& root);
// A category's name as the user reads it ("Episclera & sclera").
std::string CategoryDisplayName(Category c);

// Small pieces the map and the overlays are made of.
namespace widgets {
Text& Label(Object& parent, const std::string& name, Rect rect, const std::string& text, float size,
            bool bold = false, Color color = Color{0x17, 0x21, 0x2B, 255});
// A nine-slice button with its caption; primary buttons are filled, the others outlined.
Object& TextButton(Object& parent, const std::string& name, Rect rect, const std::string& caption,
                   bool primary);
Object& IconButton(Object& parent, const std::string& name, Rect rect, const std::string& imagePath);
// A full-screen layer that swallows taps, with a centred card of the given height on it.
// Returns the card; the layer is its parent.
Object& Modal(Object& parent, const std::string& name, float cardHeight, bool shown = false);
// Hides `target` when `button` is tapped (after the button's other listeners).
void HideOnTap(Object& button, Object& target);
}  // namespace widgets

}  // namespace fovea
