#pragma once

namespace fovea {

class Object;

// What lies over every screen: the favourite notices, the figure viewer, the no-connection and
// advert notices and, on top of all, the splash screen.
void BuildOverlays(Object& root);
void WireOverlays(Object& root);

}  // namespace fovea
