#pragma once

#include <string>

#include "platform/geometry.h"
#include "platform/object.h"
#include "state/enums.h"

namespace fovea {

// The start button of a pop-up box: plays the category's next level.
class StartButton : public Behaviour {
public:
    Object* questionsCanvas = nullptr;
    Object* lessonsCanvas = nullptr;
    std::string categoryTag;   // tag of the great-grandparent
    std::string categoryTag2;  // tag of the grandparent

    void OnClick();
    void SetGMCategoryAndLevel();
    void StartButtonReEnable();

    void OnStart() override;
};

// The test button of a pop-up box: a test of the selected category, from level 2 on.
class TestButton : public Behaviour {
public:
    Object* lessonsCanvas = nullptr;
    Rect startButton;
    Rect testButton;
    Object* testWarningAboveLevelCanvas = nullptr;
    std::string categoryTag;   // the enumerator name of the selected category, once a test is asked for
    std::string categoryTag2;  // never written

    void onClickTest();
    void InitializeTestMode(Category category);
    void onClickLessonIcon();
    void SetGMCategoryAndLevel();
};

// The favourites button of a pop-up box: plays the questions the user has marked.
class StartFavorites : public Behaviour {
public:
    Object* lessonsCanvas = nullptr;
    std::string categoryTag;  // tag of the great-grandparent
    Level previousLevel = static_cast<Level>(0);

    void OnClick();
    void SetGMCategory();

    void OnStart() override;
};

// The confirm control of the no-favourites notice.
class OkNoQuestionsAsFavorites : public Behaviour {
public:
    Object* startFavoritesButton = nullptr;
    void onClickSetPreviousLevel();
};

// Sets up the first two Basics levels and the progress bar on its own; nothing binds it today.
class InitializeLevel : public Behaviour {
public:
    void Initialize();
};

}  // namespace fovea
