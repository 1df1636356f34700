#pragma once

#include <functional>
#include <string>

#include "platform/object.h"
#include "shell/backup.h"

namespace fovea {

// Settings: saves the progress file where the platform keeps the user's files (the documents
// folder; the browser's downloads) and says where.
class ExportButton : public Behaviour {
public:
    void OnClick();
};

// Settings: opens the browser's file picker; on the desktop, where a file is dropped on the
// window instead, says so.
class ImportButton : public Behaviour {
public:
    void OnClick();
};

namespace backup {

// Saves the progress file as the export button does; `where` says where it went. The result
// goes to the notice either way.
Result ExportFromApp(std::string& where);
// Imports the text of a progress file into the running app: validated whole, stored in one
// write, then the map, the settings and the review count shown from it; the result goes to the
// notice either way.
Result ImportIntoApp(const std::string& text);
// A file dropped on the window (or given by the driver): read, then imported as above.
Result ImportFileIntoApp(const std::string& path);

// Shows one message about a backup to the user; the screens set it for the life of their world.
inline std::function<void(const std::string& message)> onMessage;
// After a valid import: the screens show the stored text size, theme and review count again.
inline std::function<void()> onImported;

}  // namespace backup
}  // namespace fovea
