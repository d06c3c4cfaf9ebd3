#pragma once

#include "core/SettingsRescue.h"

#include <QSettings>

#include <optional>

// A QSettings format that keeps value types across launches: booleans, numbers, texts
// and byte arrays come back as what was written (INI files read everything back as
// text in a new process). Byte arrays are stored as {"type": "data", "base64": ...};
// other non-JSON types as a QDataStream image the same way ("type": "variant").
QSettings::Format jsonSettingsFormat();

// The application's own preference store: the native one on macOS, elsewhere the JSON file
// of `openJsonSettings` in the user's configuration folder.
QSettings *newStandardSettings(QObject *parent = nullptr, std::optional<SettingsRescue::Outcome> *rescued = nullptr);

// The JSON preference store under `configFolder`, named like the application's data folder:
// "<configFolder>/Larkspur/Larkspur.json". While that file does not exist, the preferences an
// earlier version kept in "<configFolder>/Kestrel/Kestrel.json" are copied into it, so they are
// read from there once; the old file is left as it was. A file there that cannot be read is first
// moved aside whole (SettingsRescue), and `rescued` tells what was done, for the user to be told.
QSettings *openJsonSettings(const QString &configFolder, QObject *parent = nullptr,
                            std::optional<SettingsRescue::Outcome> *rescued = nullptr);

// The format's two halves, for tests. Writing into a file (QSettings hands in the one it writes)
// writes nothing while the file there cannot be read: QSettings would replace it with only what it
// was given since.
bool readJsonSettings(QIODevice &device, QSettings::SettingsMap &map);
bool writeJsonSettings(QIODevice &device, const QSettings::SettingsMap &map);
