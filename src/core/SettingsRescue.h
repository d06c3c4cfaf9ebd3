#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// A preference file that the JSON format cannot read is never written over: QSettings reads such a
// file as no preferences at all and would replace it with the few it is given next. Before anything
// is written there, the file is moved aside, whole, under a new name beside it.
namespace SettingsRescue {

struct Outcome {
    QString path;     // the file that could not be read (a link's target, when the path is a link)
    QString setAside; // where it is now; empty when it could not be moved
    QString failure;  // why it could not be moved
};

// Whether `path` holds preferences the JSON format reads: nothing there, an empty file (or white
// space only) and a JSON object do; a file that cannot be opened or read, anything but a regular
// file, and a file that is not a JSON object do not. Never blocks on a FIFO.
bool isReadable(const QString &path);

// Moves what `path` holds aside when it is not readable: to "<stem>-unreadable-<time stamp>.json"
// beside it, or the first free "-2", "-3", ... of that name, never replacing anything. None when
// the file reads (or nothing is there).
std::optional<Outcome> setAsideIfUnreadable(const QString &path, const QDateTime &now = QDateTime::currentDateTime());

// What the user is told about it.
QString message(const Outcome &outcome);

} // namespace SettingsRescue
