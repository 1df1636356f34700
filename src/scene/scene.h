#pragma once

namespace fovea {

class World;

// Lays out every screen of the app under the world's root and binds controls to operations.
void BuildScene(World& world);

}  // namespace fovea
