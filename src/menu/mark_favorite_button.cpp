#include "menu/mark_favorite_button.h"

#include <string>
#include <variant>

#include "platform/controls.h"
#include "platform/world.h"
#include "play/question_displayer.h"
#include "state/player_pref_manager.h"

namespace fovea {

void MarkFavoriteButton::MarkUnMarkFavorite() {
    const QuestionPtr& q = QuestionDisplayer::QD->questionToDisplay;
    if (q) {
        // The kinds are tried in this order; exactly one can match.
        if (auto* mc = std::get_if<MultipleChoiceQuestion>(q.get()))
            PlayerPrefManager::MarkUnmarkFavorite(mc->name);
        else if (auto* mcp = std::get_if<MultipleChoicePhotoQuestion>(q.get()))
            PlayerPrefManager::MarkUnmarkFavorite(mcp->name);
        else if (auto* pairs = std::get_if<PairsQuestion>(q.get()))
            PlayerPrefManager::MarkUnmarkFavorite(pairs->name);
        else if (auto* ftg = std::get_if<FillTheGapQuestion>(q.get()))
            PlayerPrefManager::MarkUnmarkFavorite(ftg->name);
    }
    timerWorking = true;
    timerStart = 0;
}

void MarkFavoriteButton::OnFrame(float seconds) {
    if (timerWorking) timerStart += seconds;
    // Never switched off: once 1.25 s have passed since the last tap, both stay hidden.
    if (timerStart >= kNoticeSeconds) {
        addedToFavoritesText->Hide();
        removedFromFavoritesText->Hide();
    }
}

void TimedObjectDestructor::DestroyNow() {
    if (detachChildren) object().DetachChildren();
    object().Hide();
}

void MarkFavoriteButton::ToggleFavorite(const std::string& name) {
    World& world = World::Current();
    Object* button = world.FindWithTag("MarkFavoriteButton");
    MarkFavoriteButton* marker = button ? button->Get<MarkFavoriteButton>() : nullptr;
    if (!marker) return;
    Image* image = button->Get<Image>();
    if (!image) image = button->GetInChildren<Image>();
    auto setImage = [&](const char* path) {
        if (image) image->Set(world.resources.LoadImage(path));
    };
    Object* added = marker->AddedToFavoritesText();
    Object* removed = marker->RemovedFromFavoritesText();
    // A change the store refused is not shown as made: the star keeps its state and the
    // failure notice takes the place of the added/removed one.
    if (world.prefs.HasKey(name)) {
        world.log.Info("question removed from favoritezzzzzzzzzzzzzzzz");
        if (added->IsVisible()) added->Hide();
        if (!PlayerPrefManager::UnmarkFavoriteEntry(name)) {
            if (removed->IsVisible()) removed->Hide();
            return;
        }
        setImage("UI/FavNoColor");
        removed->Show();
    } else {
        world.log.Info("question marked as favorite");
        if (removed->IsVisible()) removed->Hide();
        if (!PlayerPrefManager::MarkFavoriteEntry(name)) {
            if (added->IsVisible()) added->Hide();
            return;
        }
        added->Show();
        setImage("UI/FavColor");
    }
}

}  // namespace fovea
