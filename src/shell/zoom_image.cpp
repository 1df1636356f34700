/*
 * Zooms the enlarged figure by pinch, wheel, buttons or double tap. OnCreate and OnStart record
 * the starting scale, the position and the surrounding scroll view, which later calls rely on.
 * Buttons and taps go through SetScale, which bounds the scale relative to initialScale and then
 * the scroll offset. The pinch has its own fixed bounds and turns the scroll view off while two
 * fingers are down.
 */
#include "shell/zoom_image.h"

#include <algorithm>
#include <cmath>

#include "platform/controls.h"
#include "platform/world.h"
#include "play/question_displayer.h"

namespace fovea {

void UIZoomImage::OnCreate() { initialScale = object().scale; }

void UIZoomImage::OnStart() {
    scrollRect = parentObject ? parentObject->Get<ScrollView>() : nullptr;
    initialPos = object().WorldPosition();
}

// Needs scrollRect to be set, so parentObject must carry a ScrollView before frames run.
bool UIZoomImage::ScrollViewWorking() const { return scrollRect->enabled && scrollRect->object().IsVisible(); }

void UIZoomImage::OnFrame(float seconds) {
    clock += seconds;
    const TouchState& touch = World::Current().touch;
    if (touch.count == 2) {
        Pinch();
        return;
    }
    // The first frame with no finger down gives panning back after a pinch.
    if (touch.count == 0 && !ScrollViewWorking()) scrollRect->enabled = !scrollRect->enabled;
}

void UIZoomImage::Pinch() {
    // Two fingers zoom; they must not pan the view at the same time.
    if (ScrollViewWorking()) scrollRect->enabled = !scrollRect->enabled;
    const TouchState& touch = World::Current().touch;
    const Vec2 now0 = touch.position[0], now1 = touch.position[1];
    // Subtracting each finger's delta gives its previous position. If the distance grows from 100
    // to 150 with a zoomSpeed of 0.01, d is -0.5 and a scale of 1 becomes 1.5.
    const Vec2 before0{now0.x - touch.delta[0].x, now0.y - touch.delta[0].y};
    const Vec2 before1{now1.x - touch.delta[1].x, now1.y - touch.delta[1].y};
    const float previousDistance = std::hypot(before0.x - before1.x, before0.y - before1.y);
    const float currentDistance = std::hypot(now0.x - now1.x, now0.y - now1.y);
    const float d = (previousDistance - currentDistance) * zoomSpeed;
    Vec3 s = object().scale;
    s.x = std::clamp(s.x - d, kPinchMin, kPinchMax);
    s.y = std::clamp(s.y - d, kPinchMin, kPinchMax);
    object().scale = s;
    object().Touch();
}

void UIZoomImage::OnScroll(Vec2 eventData) {
    const float a = eventData.y * zoomSpeed;
    const Vec3 s = object().scale;
    object().scale = ClampDesiredScale({s.x + a, s.y + a, s.z + a});
    object().Touch();
}

Vec3 UIZoomImage::ClampDesiredScale(Vec3 desiredScale) const {
    // With an initial scale of 1 and a maxZoom of 10, 0.5 becomes 1 and 12 becomes 10.
    auto bound = [&](float desired, float initial) { return std::min(std::max(initial, desired), initial * maxZoom); };
    return {bound(desiredScale.x, initialScale.x), bound(desiredScale.y, initialScale.y),
            bound(desiredScale.z, initialScale.z)};
}

void UIZoomImage::SetScale(Vec3 s) {
    object().scale = ClampDesiredScale(s);
    if (scrollRect) scrollRect->ClampOffset();
    object().Touch();
}

void UIZoomImage::ZoomBy(float step) {
    const Vec3 s = object().scale;
    // Steps count in units of the initial scale: from 2, a step of 0.5 adds 1.
    SetScale({s.x + step * initialScale.x, s.y + step * initialScale.y, s.z + step * initialScale.z});
}

void UIZoomImage::Tapped() {
    if (lastTap >= 0 && clock - lastTap <= kDoubleTapSeconds) {
        // Forgetting the tap makes a third quick tap start a new pair instead of toggling again.
        lastTap = -1;
        const bool zoomed = object().scale.x > initialScale.x;
        const float k = zoomed ? 1.0f : 2.0f;
        SetScale({initialScale.x * k, initialScale.y * k, initialScale.z * k});
        if (zoomed && scrollRect) scrollRect->offset = {0, 0};
        return;
    }
    lastTap = clock;
}

void UIZoomImage::OnClose() {
    // A tap made before closing must not pair with one made after reopening.
    lastTap = -1;
    // Back to the natural size, not to initialScale.
    image->scale = {1, 1, 1};
    image->Touch();
    object().SetWorldPosition(initialPos);
}

void imageNuller::onClick() {
    auto* qd = QuestionDisplayer::QD;
    if (qd->selectedAnswer) qd->selectedAnswer = nullptr;
}

}  // namespace fovea
