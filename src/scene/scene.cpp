#include "scene/scene.h"

#include "content/question_pool.h"
#include "play/level_completion.h"
#include "play/round_record.h"
#include "platform/world.h"
#include "scene/lesson_map.h"
#include "scene/overlays.h"
#include "scene/quiz_screens.h"
#include "scene/reflow.h"
#include "scene/round_review.h"
#include "state/game_manager.h"
#include "state/progress_figures.h"

namespace fovea {

namespace {
// The long-lived controllers, in the order they must register: the progress record before the
// game manager, whose creation loads every category's level into it.
void BuildControllers(Object& root, const ContentBank& bank) {
    auto& controllers = root.CreateChild("Controllers");
    controllers.keepAcrossScreens = true;
    auto& progress = controllers.CreateChild("CategoryLevelProgress").Add<CategoryLevelProgress>();
    progress.onCategoryCompleted = [&progress] { ShowCategoryCompletedSoon(progress.object()); };
    controllers.CreateChild("GameManager").Add<GameManager>();
    controllers.CreateChild("QuestionPool").Add<QuestionPool>().bank = &bank;
    for (const char* name : {"CirclyLevelIndicator", "PopUpBoxes", "NetworkCheck", "QuestionDisplayer",
                             "LevelProgress", "GameAudioSource"})
        controllers.CreateChild(name);
}
}  // namespace

void BuildScene(World& world, const ContentBank& bank) {
    Object& root = world.Root();
    BuildControllers(root, bank);
    BuildQuizScreens(root);  // beneath the lesson map, which hides a progress bar left up by leaving a run
    BuildRoundReview(root);
    BuildLessonMap(root);
    BuildQuizNotices(root);  // over the lesson map: keep after it
    BuildOverlays(root);     // favourite notices, figure viewer, splash: over everything
    WireQuizScreens(root);
    WireRoundReview(root);
    WireLessonMap(root);
    WireOverlays(root);
    DescribePictures(root, bank);
    Object* top = &root;
    world.afterTap.push_back([top] { ReflowVisible(*top); });
    // Every verdict of every run goes into the stored answer history, which the progress page counts.
    RoundRecord::onChecked = [](const CheckedAnswer& a) { return RecordAnswer(a.question, a.right, a.firstTry, RunKindName(a.kind)); };
    world.AtTeardown([] { RoundRecord::onChecked = nullptr; });
}

}  // namespace fovea
