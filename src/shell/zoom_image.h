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

private:
    void Pinch();
    bool ScrollViewWorking() const;
    Vec3 ClampDesiredScale(Vec3 desiredScale) const;
};

// Clears the fill-the-gap label picked for placing.
class imageNuller : public Behaviour {
public:
    void onClick();
};

}  // namespace fovea
