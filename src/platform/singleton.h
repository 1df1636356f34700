#pragma once

#include "platform/object.h"

namespace fovea {

// The registration rule of the long-lived controllers: the first instance becomes the
// instance; a later one destroys its own screen object. Returns whether `self` is the instance.
template <class T>
bool RegisterSingleton(T*& instance, T* self, bool keepAcrossScreens) {
    if (keepAcrossScreens) self->object().keepAcrossScreens = true;
    if (instance && instance != self) {
        self->object().Destroy();
        return false;
    }
    instance = self;
    return true;
}

// For destructors: forget the instance when it goes.
template <class T>
void ReleaseSingleton(T*& instance, const T* self) {
    if (instance == self) instance = nullptr;
}

}  // namespace fovea
