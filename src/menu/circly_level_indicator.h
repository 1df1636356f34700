#pragma once

#include <array>
#include <functional>

#include "platform/object.h"
#include "state/enums.h"

namespace fovea {

// Draws the level circle (or the crown of a finished category) beside each icon of the lesson
// map. Lives as long as the app.
class CirclyLevelIndicator : public Behaviour {
public:
    static CirclyLevelIndicator* CLI;
    ~CirclyLevelIndicator() override;

    Object* lessonsCanvas = nullptr;
    // What the screen set-up brings up to date after every redraw (the open pop-up box).
    std::function<void()> afterCheck;

    // One triple per category, in Category order; the suffix is the category's map tag.
#define FOVEA_CIRCLY_FIELDS(T)            \
    Object* circlyText##T = nullptr;      \
    Object* circly##T = nullptr;          \
    Object* crown##T = nullptr;
    FOVEA_CIRCLY_FIELDS(Basics)
    FOVEA_CIRCLY_FIELDS(Basics2)
    FOVEA_CIRCLY_FIELDS(Lacrimal)
    FOVEA_CIRCLY_FIELDS(Orbit)
    FOVEA_CIRCLY_FIELDS(Conjunctiva)
    FOVEA_CIRCLY_FIELDS(Cornea)
    FOVEA_CIRCLY_FIELDS(Episclera)
    FOVEA_CIRCLY_FIELDS(Lens)
    FOVEA_CIRCLY_FIELDS(Glaucoma)
    FOVEA_CIRCLY_FIELDS(Uveitis)
    FOVEA_CIRCLY_FIELDS(OcularTumors)
    FOVEA_CIRCLY_FIELDS(RetinalVascular)
    FOVEA_CIRCLY_FIELDS(AcquiredMacular)
    FOVEA_CIRCLY_FIELDS(HereditaryFundus)
    FOVEA_CIRCLY_FIELDS(RetinalDetachment)
    FOVEA_CIRCLY_FIELDS(Strabismus)
    FOVEA_CIRCLY_FIELDS(Neuro)
    FOVEA_CIRCLY_FIELDS(Medication)
    FOVEA_CIRCLY_FIELDS(Trauma)
#undef FOVEA_CIRCLY_FIELDS

    struct Indicator {
        Object** circlyText;
        Object** circly;
        Object** crown;
    };
    // The fields of one category, so the scene and the redraw can walk them in order.
    Indicator IndicatorOf(Category c);

    void CirclyLevelIndicatorCheck();

    void OnCreate() override;
    void OnStart() override;
};

}  // namespace fovea
