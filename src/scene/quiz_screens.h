#pragma once

namespace fovea {

class ContentBank;
class Object;

// The four question screens with their feedback panels, the progress bar and the level-complete
// screen; the quiz controllers go on their objects under "Controllers".
void BuildQuizScreens(Object& root);
// The category-completed notice, shown over the lesson map: build it after the lesson map.
void BuildQuizNotices(Object& root);
// Binds the quiz controls to their operations and the quiz's references to other screens.
void WireQuizScreens(Object& root);
// The clinical pictures and figures read out by their descriptions in the bank (which may be
// read later; it must outlive the screens).
void DescribePictures(Object& root, const ContentBank& bank);

}  // namespace fovea
