#pragma once

namespace fovea {

class ContentBank;
class World;

// Lays out every screen of the app under the world's root and binds controls to operations.
// The question pool builds its runs from `bank`, which may be read later (it must outlive the
// world).
void BuildScene(World& world, const ContentBank& bank);

}  // namespace fovea
