/*
 * Gathers the box pointers into one list at creation, which is then walked to hide boxes.
 */
#include "menu/pop_up_boxes.h"

#include "platform/singleton.h"

namespace fovea {

PopUpBoxes* PopUpBoxes::Instance = nullptr;

PopUpBoxes::~PopUpBoxes() { ReleaseSingleton(Instance, this); }

std::vector<Object**> PopUpBoxes::BoxFields() {
    // Addresses of the fields, not their values, so a caller can also assign a box through the
    // result.
    return {&PopupBoxBasics,         &PopupEyelids,         &PopupLacrimal,         &PopupOrbit,
            &PopupConjunctiva,       &PopupCornea,          &PopupEpisclera,        &PopupLens,
            &PopupGlaucoma,          &PopupUveitis,         &PopupOcularTumors,     &PopupRetinalVascular,
            &PopupAcquiredMacular,   &PopupHereditaryFundus, &PopupRetinalDetachment, &PopupStrabismus,
            &PopupNeuro,             &PopupMedication,      &PopupTrauma};
}

// Copies the pointers as they stand now; a field assigned later does not reach the list.
void PopUpBoxes::OnCreate() {
    RegisterSingleton(Instance, this, true);
    // Also a copy that has just destroyed itself fills its list.
    for (Object** box : BoxFields()) popupboxList.push_back(*box);
}

void PopUpBoxes::DeactivatePopupBoxes() {
    // Entries are used unchecked, so none may be null.
    for (Object* box : popupboxList) box->Hide();
}

}  // namespace fovea
