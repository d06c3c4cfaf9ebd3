#pragma once

#include <QString>

// Moves a computer file to the desktop Trash and makes sure that is where it went: Qt's move
// quietly falls back to a "files" folder under the current directory when the user's data
// folder is missing, and calls that a success.
namespace TrashMove {

struct Outcome {
    enum class Kind { trashed, failed, misplaced };
    Kind kind = Kind::failed;
    QString where;   // the path the item now has (trashed or misplaced)
    QString message; // failed: the system's description; misplaced: a sentence for the user
};

// Blocking (file-system calls): run it off the main thread.
Outcome move(const QString &path);

// Whether `trashedPath` lies in a Trash folder for an item that stood in `originalFolder`: the
// home Trash, or the volume's .Trash-UID or .Trash/UID.
bool isInTrash(const QString &trashedPath, const QString &originalFolder);

} // namespace TrashMove
