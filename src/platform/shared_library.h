#pragma once

#include <dlfcn.h>

#include <initializer_list>
#include <string>
#include <type_traits>

namespace fovea {

// A shared library opened when it is first needed rather than at start-up, and its functions
// looked up by name. The library stays open for the rest of the run. `failure` says what went
// wrong (the library missing, a function missing); empty when everything was found.
class SharedLibrary {
public:
    // The first of `names` that opens; `what` names the library in failures.
    SharedLibrary(std::initializer_list<const char*> names, const char* what) : what(what) {
        for (const char* name : names)
            if ((handle = dlopen(name, RTLD_NOW | RTLD_LOCAL))) return;
        const char* why = dlerror();
        failure = why ? why : std::string(what) + " not found";
    }

    // Sets `fn` to the library's function `name`, or records that it is missing.
    template <class Fn>
    void Bind(Fn& fn, const char* name) {
        static_assert(std::is_pointer_v<Fn>);
        fn = handle ? reinterpret_cast<Fn>(dlsym(handle, name)) : nullptr;
        if (!fn && failure.empty()) failure = std::string(what) + " has no " + name;
    }

    std::string failure;

private:
    void* handle = nullptr;
    const char* what = "";
};

}  // namespace fovea
