#pragma once

#include <QString>

// One device line of "adb devices -l".
struct AndroidDevice {
    QString id;        // the serial, blanks and all; also the identity
    QString state;     // adb's state as listed, whole ("device", "no permissions (…); see […]")
    QString model;     // the "model" key, or empty
    QString transport; // the "transport_id" key, or empty

    bool isReady() const { return state == QStringLiteral("device"); }
    // adb may not open the USB device (on Linux: the udev rules or the plugdev group).
    bool lacksPermissions() const { return state.startsWith(QLatin1String("no permissions")); }
    // The state as a badge names it: adb's first words for a state that goes on to explain itself.
    QString shortState() const;
    QString displayName() const;

    bool operator==(const AndroidDevice &) const = default;
};

size_t qHash(const AndroidDevice &device, size_t seed = 0);
