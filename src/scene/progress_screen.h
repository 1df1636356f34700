#pragma once

namespace fovea {

class Object;

// The progress page over the lesson map, opened by the header's progress button.
void BuildProgressPage(Object& lessonsCanvas);
void WireProgressPage(Object& lessonsCanvas);

}  // namespace fovea
