#pragma once

namespace fovea {

class Object;

// The four question screens with their feedback panels, the progress bar and the level-complete
// screen; the quiz controllers go on their objects under "Controllers".
void BuildQuizScreens(Object& root);
// The category-completed notice, shown over the lesson map: build it after the lesson map.
void BuildQuizNotices(Object& root);
// Binds the quiz controls to their operations and the quiz's references to other screens.
void WireQuizScreens(Object& root);

}  // namespace fovea
