#pragma once

// The answer history in the preferences file: its own two tables beside the entries, made at
// their first write. Each call answers SQLITE_OK or the failing code.

#include <sqlite3.h>

#include <functional>

#include "platform/prefs.h"

namespace fovea::sqlite_history {

int Read(sqlite3* db, AnswerHistory& out);  // a file without the tables has an empty history
// Appends one entry (durable on return) and folds the oldest once the history is past its limit.
int Append(sqlite3* db, const AnswerEntry& entry);
// The entries to delete and write and the whole history, in one transaction, with `alsoInside`
// run in it too (the deck's part, which the store's own code writes).
int Replace(sqlite3* db, const ProgressImage& image, const std::function<int()>& alsoInside);

}  // namespace fovea::sqlite_history
