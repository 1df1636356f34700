#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/object.h"

namespace fovea {

class World;

// What a screen reader is told about an object. Without one, a button is a button named by its
// text, a slider a slider, and a text is read as it stands.
enum class Role {
    Automatic,  // from the object's parts
    Button,
    Slider,
    Group,      // its focusable descendants form one group for the arrow keys (answers, pairs)
    Image,      // a picture with a text alternative
    Text,
    Hidden,     // neither read nor focused (a tap area behind everything, a duplicate label)
};
const char* RoleName(Role role);  // "button", "slider", "group", "img", "text", "none"

class Accessible : public Component {
public:
    Accessible() = default;
    explicit Accessible(Role r, std::string n = {}) : role(r), name(std::move(n)) {}
    Role role = Role::Automatic;
    std::string name;                          // a written name for an icon
    std::function<std::string()> nameOf;       // a name that follows the state ("Basics, level 2")
    std::function<std::string()> description;  // a picture's text alternative
    std::function<int()> pressed;              // -1 no such state, 0 not pressed, 1 pressed
    // Announced when it comes into view and whenever what it says changes (a verdict, a new
    // question, a notice).
    bool live = false;
};

// One line of what a screen reader reads, in reading order.
struct AccessNode {
    Object* object = nullptr;
    Role role = Role::Text;
    std::string name;
    Rect rect;            // on the canvas
    bool focused = false;
    float value = -1;     // a slider's value 0..1
    int pressed = -1;
};

// The role an object is read as (Hidden when it says nothing).
Role RoleOf(Object& o);
// The name a screen reader gives the object: its written name, else its texts.
std::string AccessibleName(Object& o);
// What a screen reader can reach now, in screen order: the controls that could take the focus
// and the texts and pictures no panel covers. Texts inside a control are its name, not lines of
// their own.
std::vector<AccessNode> ReadingOrder(World& world);
// Whether a panel drawn later (a notice, the feedback panel) lies over the object's centre.
bool CoveredByPanel(World& world, Object& o);

// Finds what live objects say that was not said before: one announcement per live object that
// came into view or changed its words since the last call.
class LiveAnnouncer {
public:
    std::vector<std::string> Update(World& world);

private:
    std::map<const Object*, std::string> said;
};

}  // namespace fovea
