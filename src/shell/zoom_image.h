#pragma once

#include "content/records.h"
#include "platform/geometry.h"
#include "platform/object.h"

namespace fovea {

class ScrollView;

// The enlarged fill-the-gap figure: pinch with two fingers or turn the wheel to zoom; one finger
// pans through the scroll view around it.
class UIZoomImage : public Behaviour {
public:
    Vec3 initialScale{1, 1, 1};
    float zoomSpeed = 1e-37f;  // the screen set-up gives the working value
    float maxZoom = 10;
    Object* image = nullptr;
    Vec3 initialPos;
    const FillTheGapQuestion* question = nullptr;
    ScrollView* scrollRect = nullptr;
    Object* parentObject = nullptr;

    // The pinch keeps the scale within these, whatever initialScale is.
    static constexpr float kPinchMin = 1;
    static constexpr float kPinchMax = 3;

    void OnCreate() override;
    void OnStart() override;
    void OnFrame(float seconds) override;
    void OnScroll(Vec2 eventData) override;
    bool WantsScroll() const override { return true; }

    void OnClose();

    // One pointer zooms too: the + and – buttons step the zoom, a double tap zooms in to twice
    // the size or back out. The view's offset is kept within the enlarged figure.
    static constexpr float kStep = 0.5f;
    static constexpr float kDoubleTapSeconds = 0.4f;
    void ZoomBy(float step);
    void Tapped();  // a tap on the figure: the second within kDoubleTapSeconds toggles the zoom

private:
    void Pinch();
    void SetScale(Vec3 s);
    float clock = 0;
    float lastTap = -1;
    bool ScrollViewWorking() const;
    Vec3 ClampDesiredScale(Vec3 desiredScale) const;
};

// Clears the fill-the-gap label picked for placing.
class imageNuller : public Behaviour {
public:
    void onClick();
};

}  // namespace fovea
