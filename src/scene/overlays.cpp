#include "scene/overlays.h"

#include <functional>
#include <vector>

#include "menu/mark_favorite_button.h"
#include "state/player_pref_manager.h"
#include "play/question_displayer.h"
#include "platform/accessibility.h"
#include "platform/world.h"
#include "scene/lesson_map.h"
#include "scene/reflow.h"
#include "scene/style.h"
#include "shell/backup_controls.h"
#include "shell/network_check.h"
#include "shell/splash_screen.h"
#include "shell/zoom_image.h"
#include "state/player_pref_manager.h"

namespace fovea {

namespace {

using namespace widgets;

// Pinch: 0.004 of the figure's size per pixel the fingers move. Up to three times the fitted
// size either way.
constexpr float kZoomSpeed = 0.004f;
constexpr float kMaxZoom = 3;
// The window hands the wheel over in notches but a pinch in pixels; a notch counts as 25 px, so
// the one zoom speed gives a tenth per notch.
constexpr float kPixelsPerNotch = 25;

class FigureZoom : public UIZoomImage {
public:
    void OnScroll(Vec2 notches) override { UIZoomImage::OnScroll({notches.x * kPixelsPerNotch, notches.y * kPixelsPerNotch}); }
};

// The connectivity check runs once the app is up; the quiz never waits for it.
class CheckConnectionAtStart : public Behaviour {
public:
    void OnStart() override {
        if (NetworkCheck::NC) NetworkCheck::NC->CheckInternetConnection();
    }
};

// A favourite notice belongs to the question screen it was raised on: the button's own timer
// only runs while that screen is up, so when the screen goes (or another one comes without a
// recent tap) the notices go with it.
class FavoriteNoticeGuard : public Behaviour {
public:
    Object* added = nullptr;
    Object* removed = nullptr;
    void OnFrame(float) override {
        if (!added->IsShown() && !removed->IsShown()) return;
        Object* button = World::Current().FindWithTag("MarkFavoriteButton");
        auto* marker = button ? button->Get<MarkFavoriteButton>() : nullptr;
        if (!marker || !marker->timerWorking) {
            added->Hide();
            removed->Hide();
        }
    }
};

// Says that the store refused a write, over whatever screen is up, for a few seconds; a newer
// failure restarts the time with its own reason.
class SaveFailedNotice : public Behaviour {
public:
    static constexpr float kSeconds = 4;
    float seconds = kSeconds;
    void Raise(const std::string& message) {
        SetTextOf(object(), message);
        shownFor = 0;
        object().Show();
    }
    void OnFrame(float seconds) override {
        shownFor += seconds;
        if (shownFor >= seconds) object().Hide();
    }

private:
    float shownFor = 0;
};

void CollectNamed(Object& under, const std::string& name, std::vector<Object*>& out) {
    for (auto& child : under.Children()) {
        if (child->name == name) out.push_back(child.get());
        CollectNamed(*child, name, out);
    }
}

Object& Toast(Object& layer, const std::string& name, const std::string& text, float height = 120) {
    // Over the progress bar, between the leave and favourite buttons: it hides nothing to act on.
    // With large text it needs the width of the screen and goes just below the top bar instead.
    const float side = style::kMargin + style::kTouch + style::kGap;
    auto& toast = layer.CreateChild(name, {side, style::kMargin + 6, 1080 - 2 * side, height});
    toast.Add<Fill>(style::kText, 60);
    auto& t = toast.Add<Text>(text);
    t.fontSize = style::kBody;
    t.bold = true;
    t.color = style::kOnPrimary;
    toast.Hide();
    Object* toastPtr = &toast;
    toast.Add<Reflow>().layout = [toastPtr, side](const Display& d) {
        const Text& label = *toastPtr->Get<Text>();
        if (TextHeight(label, 1080 - 2 * side - 64, d.textScale) <= 120) {
            toastPtr->rect = {side, style::kMargin + 6, 1080 - 2 * side, 120};
        } else {
            const float w = 1080 - 2 * style::kMargin;
            const float h = std::max(120.0f, TextHeight(label, w - 64, d.textScale) + 32);
            toastPtr->rect = {style::kMargin, 228, w, h};
        }
        if (auto* fill = toastPtr->Get<Fill>()) fill->cornerRadius = std::min(60.0f, toastPtr->rect.h / 2);
    };
    return toast;
}

void BuildFavoriteNotices(Object& root) {
    // The notices only inform. The layer has no area of its own, so taps, drags and the wheel
    // go through to the screen beneath.
    auto& layer = root.CreateChild("favoriteNotices", {0, 0, 0, 0});
    auto& guard = layer.Add<FavoriteNoticeGuard>();
    guard.added = &Toast(layer, "addedToFavoritesText", "Added to favourites");
    guard.removed = &Toast(layer, "removedFromFavoritesText", "Removed from favourites");
    // Two lines: the reason comes from the store.
    auto& failed = Toast(layer, "saveFailedNotice", "", 200);
    auto* notice = &failed.Add<SaveFailedNotice>();
    PlayerPrefManager::onSaveFailed = [notice](const std::string& message) { notice->Raise(message); };
    World::Current().AtTeardown([] { PlayerPrefManager::onSaveFailed = nullptr; });
    // What an export or import did, or why it did not: long enough to read a folder's path.
    auto& backupResult = Toast(layer, "backupNotice", "", 200);
    auto* said = &backupResult.Add<SaveFailedNotice>();
    said->seconds = 8;
    backup::onMessage = [said](const std::string& message) { said->Raise(message); };
    World::Current().AtTeardown([] { backup::onMessage = nullptr; });
}

Object& ZoomButton(Object& viewer, const std::string& name, const std::string& sign) {
    auto& b = viewer.CreateChild(name, {0, 0, style::kTouch, style::kTouch});
    // Primary blue: seen on a white figure and on the dark viewer alike.
    b.Add<Fill>(style::kPrimary, style::kTouch / 2);
    auto& t = b.Add<Text>(sign);
    t.fontSize = style::kTitle;
    t.minFontSize = style::kTitle;
    t.minScales = false;
    t.bold = true;
    t.color = style::kOnPrimary;
    b.Add<Button>();
    return b;
}

void BuildImageViewer(Object& root) {
    auto& viewer = root.CreateChild("imageViewer", {0, 0, 1080, 1920});
    viewer.Add<Fill>(style::kViewer);  // opaque: the quiz controls beneath would show through
    viewer.blocksTaps = true;
    viewer.Hide();
    auto& hint = Label(viewer, "ViewerHint", {style::kMargin, 60, 760, 100}, "Double-tap or pinch to zoom",
                       style::kSmall, false, style::kOnPrimary);
    hint.align = TextAlign::Left;
    auto& scroll = viewer.CreateChild("zoomScrollView", {0, 220, 1080, 1640});
    auto& view = scroll.Add<ScrollView>();
    view.vertical = true;
    view.horizontal = true;
    view.indicator = false;  // the figure itself shows where it is
    auto& zoom = scroll.CreateChild("zoomImage", {0, 0, 1080, 1640});
    zoom.Add<Image>().fit = ImageFit::Contain;
    zoom.Add<Button>();  // a double tap zooms
    auto& zoomer = zoom.Add<FigureZoom>();
    zoomer.zoomSpeed = kZoomSpeed;
    zoomer.maxZoom = kMaxZoom;
    zoomer.image = &zoom;  // closing resets the very object that zooms
    zoomer.parentObject = &scroll;
    auto& close = IconButton(viewer, "CloseButton", {1080 - style::kMargin - style::kTouch, 44, style::kTouch, style::kTouch},
                             "UI/Close");
    close.Add<Fill>(style::kSurface, style::kTouch / 2);  // the dark cross needs a light ground here
    close.Add<imageNuller>();
    close.Add<Accessible>(Role::Button, "Close the figure");
    // Zooming with one pointer: the buttons at the bottom corner, over the figure.
    auto& out = ZoomButton(viewer, "ZoomOutButton", "–");
    auto& in = ZoomButton(viewer, "ZoomInButton", "+");
    out.Add<Accessible>(Role::Button, "Zoom out");
    in.Add<Accessible>(Role::Button, "Zoom in");

    Object* viewerPtr = &viewer;
    Object& hintObject = hint.object();
    viewer.Add<Reflow>().layout = [viewerPtr, &hintObject, &scroll, &zoom, &close, &out, &in](const Display& d) {
        const float s = d.textScale;
        viewerPtr->rect.h = d.height;
        const float hintH = std::max(100.0f, reflow::TextIn(hintObject, 760, s) + 16);
        hintObject.rect = {style::kMargin, 44 + (style::kTouch - std::min(hintH, style::kTouch)) / 2, 760, hintH};
        const float top = std::max(220.0f, hintObject.rect.y + hintH + 24);
        scroll.rect = {0, top, 1080, d.height - top};
        zoom.rect = {0, 0, 1080, d.height - top};
        close.rect.y = 44;
        const float y = d.height - style::kMargin - style::kTouch;
        in.rect = {1080 - style::kMargin - style::kTouch, y, style::kTouch, style::kTouch};
        out.rect = {in.rect.x - style::kGap - style::kTouch, y, style::kTouch, style::kTouch};
    };
}

void BuildConnectionNotices(Object& root) {
    const float inner = 900 - 2 * style::kMargin;
    {
        auto& card = Modal(root, "noInternetCanvas", 700);
        card.Parent()->Add<CheckConnectionAtStart>();
        Label(card, "Title", {style::kMargin, 48, inner, 90}, "No internet connection", style::kHeading, true);
        Label(card, "Message", {style::kMargin, 160, inner, 300},
              "Every question is on this device, so you can keep revising. Links to web pages need a connection.",
              style::kBody);
        TextButton(card, "OkButton", {style::kMargin, 510, inner, 140}, "OK", true);
    }
    {
        // Kept for the notice's controls; nothing in the app shows it.
        auto& card = Modal(root, "adFailedToLoadCanvas", 560);
        Label(card, "Message", {style::kMargin, 60, inner, 260}, "Something could not be loaded. Please try again later.",
              style::kBody);
        TextButton(card, "OkButton", {style::kMargin, 370, inner, 140}, "OK", true);
    }
}

void BuildSplash(Object& root) {
    auto& resources = World::Current().resources;
    auto& splash = root.CreateChild("splashScreenCanvas", {0, 0, 1080, 1920});
    splash.Add<Image>(resources.LoadImage("UI/SplashBackground"));
    splash.blocksTaps = true;
    auto& logo = splash.CreateChild("Logo", {220, 440, 640, 640});
    logo.Add<Image>(resources.LoadImage("UI/Logo")).fit = ImageFit::Contain;
    Label(splash, "AppName", {0, 1120, 1080, 160}, "Fovea", 112, true, style::kOnPrimary);
    Label(splash, "AppSubtitle", {0, 1290, 1080, 90}, "Ophthalmology revision", style::kBody, false, style::kOnPrimary);
    splash.Add<SplashScreen>().splashScreenCanvas = &splash;
    // The logo and the name stay in the middle of a taller screen.
    Object* splashPtr = &splash;
    auto& splashLayout = splash.Add<Reflow>();
    splashLayout.neededForFirstFrame = true;
    splashLayout.layout = [splashPtr](const Display& d) {
        splashPtr->rect.h = d.height;
        const float shift = (d.height - Display::kMinHeight) / 2;
        splashPtr->FindDescendant("Logo")->rect.y = 440 + shift;
        splashPtr->FindDescendant("AppName")->rect.y = 1120 + shift;
        Object& subtitle = *splashPtr->FindDescendant("AppSubtitle");
        subtitle.rect = {0, 1290 + shift, 1080, std::max(90.0f, reflow::Line(style::kBody, d.textScale))};
    };
}

Object& Find(Object& under, const std::string& name) { return *under.FindDescendant(name); }

}  // namespace

void BuildOverlays(Object& root) {
    root.FindDescendant("NetworkCheck")->Add<NetworkCheck>();
    BuildFavoriteNotices(root);
    BuildImageViewer(root);
    BuildConnectionNotices(root);
    BuildSplash(root);  // last: drawn over everything
}

void WireOverlays(Object& root) {
    auto* check = Find(root, "NetworkCheck").Get<NetworkCheck>();
    Object& noInternet = Find(root, "noInternetCanvas");
    Object& adFailed = Find(root, "adFailedToLoadCanvas");
    check->noInternetCanvas = &noInternet;
    check->adFailedToLoadCanvas = &adFailed;
    Object& okInternet = Find(noInternet, "OkButton");
    okInternet.Get<Button>()->AddListener([check] { check->okButtonCheckInternetConnection(); });
    HideOnTap(okInternet, noInternet);
    Object& okAd = Find(adFailed, "OkButton");
    okAd.Get<Button>()->AddListener([check] { check->failedToLoadCanvasOkButtonCheckInternetConnection(); });
    HideOnTap(okAd, adFailed);

    // Every question screen's favourite button marks the question on screen.
    Object& added = Find(root, "addedToFavoritesText");
    Object& removed = Find(root, "removedFromFavoritesText");
    std::vector<Object*> favoriteButtons;
    CollectNamed(root, "MarkFavoriteButton", favoriteButtons);
    PlayerPrefManager::onMarkUnmarkFavorite = MarkFavoriteButton::ToggleFavorite;
    World::Current().AtTeardown([] { PlayerPrefManager::onMarkUnmarkFavorite = nullptr; });
    for (Object* b : favoriteButtons) {
        auto& marker = b->Add<MarkFavoriteButton>();
        marker.addedToFavoritesText = &added;
        marker.removedFromFavoritesText = &removed;
        auto* m = &marker;
        if (auto* button = b->Get<Button>()) button->AddListener([m] { m->MarkUnMarkFavorite(); });
    }

    // Closing the viewer puts the figure back as it was and drops a label picked up for placing.
    Object& viewer = Find(root, "imageViewer");
    if (auto* zoom = Find(viewer, "zoomImage").Get<UIZoomImage>()) {
        Find(viewer, "ZoomInButton").Get<Button>()->AddListener([zoom] { zoom->ZoomBy(UIZoomImage::kStep); });
        Find(viewer, "ZoomOutButton").Get<Button>()->AddListener([zoom] { zoom->ZoomBy(-UIZoomImage::kStep); });
        Find(viewer, "zoomImage").Get<Button>()->AddListener([zoom] { zoom->Tapped(); });
    }
    auto& scroll = *Find(viewer, "zoomScrollView").Get<ScrollView>();
    auto* zoomer = Find(viewer, "zoomImage").Get<UIZoomImage>();
    Object& close = Find(viewer, "CloseButton");
    auto* nuller = close.Get<imageNuller>();
    auto* scrollPtr = &scroll;
    Object* viewerPtr = &viewer;
    close.Get<Button>()->AddListener([scrollPtr, zoomer, nuller, viewerPtr] {
        scrollPtr->offset = {0, 0};
        zoomer->OnClose();
        nuller->onClick();
        // The label it dropped must not still look picked up: the next gap tap would take a
        // text off the figure instead of placing one.
        if (auto* qd = QuestionDisplayer::QD) qd->MCAnswerButtonInitialSpriteSet();
        viewerPtr->Hide();
    });
}

}  // namespace fovea
