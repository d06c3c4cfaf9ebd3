#pragma once

#include "Tone.h"

#include <QString>

// The one connection state shown to the user. `working`, `failed` and `noPermissions` carry a
// text (the running operation's title, the failure's message, adb's own words about the
// device); the other cases carry none.
struct LinkState {
    enum class Case { working, failed, adbMissing, searching, noDevice, unauthorized, noPermissions, offline, recovery,
                      sideload, fastboot, connected };

    LinkState(Case kind = Case::noDevice) : kind(kind) {}
    static LinkState working(QString text) { return LinkState(Case::working, std::move(text)); }
    static LinkState failed(QString text) { return LinkState(Case::failed, std::move(text)); }
    static LinkState noPermissions(QString adbWords) { return LinkState(Case::noPermissions, std::move(adbWords)); }

    Case kind;
    QString text; // empty except for working, failed and noPermissions

    bool operator==(const LinkState &other) const;

private:
    LinkState(Case kind, QString text) : kind(kind), text(std::move(text)) {}
};

QList<LinkState::Case> allLinkStateCases();

QString title(const LinkState &state);
QString shortTitle(const LinkState &state);
QString subtitle(const LinkState &state);
Tone tone(const LinkState &state);
Tone ambientTone(const LinkState &state); // equals tone() except for connected
QString icon(const LinkState &state);
bool isLive(const LinkState &state);      // the link is up and usable
bool isBusy(const LinkState &state);      // an operation runs
