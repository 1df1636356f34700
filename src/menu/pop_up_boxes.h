#pragma once

#include <vector>

#include "platform/object.h"

namespace fovea {

// The registry of the 19 pop-up boxes of the lesson map, so that opening one closes the others.
class PopUpBoxes : public Behaviour {
public:
    static PopUpBoxes* Instance;
    ~PopUpBoxes() override;

    Object* PopupBoxBasics = nullptr;
    Object* PopupEyelids = nullptr;
    Object* PopupLacrimal = nullptr;
    Object* PopupOrbit = nullptr;
    Object* PopupConjunctiva = nullptr;
    Object* PopupCornea = nullptr;
    Object* PopupEpisclera = nullptr;
    Object* PopupLens = nullptr;
    Object* PopupGlaucoma = nullptr;
    Object* PopupUveitis = nullptr;
    Object* PopupOcularTumors = nullptr;
    Object* PopupRetinalVascular = nullptr;
    Object* PopupAcquiredMacular = nullptr;
    Object* PopupHereditaryFundus = nullptr;
    Object* PopupRetinalDetachment = nullptr;
    Object* PopupStrabismus = nullptr;
    Object* PopupNeuro = nullptr;
    Object* PopupMedication = nullptr;
    Object* PopupTrauma = nullptr;

    // May arrive from the scene already holding entries; the 19 boxes are appended after them.
    std::vector<Object*> popupboxList;

    // The box fields in Category order.
    std::vector<Object**> BoxFields();

    void DeactivatePopupBoxes();
    void OnCreate() override;
};

}  // namespace fovea
