#pragma once

#include "core/SettingsRescue.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AppModel;
class AppSettings;
class KestrelApp;
class QSettings;

// What main does around the event loop, in one place for the application and the acceptance
// roads: the settings read (a file that cannot be read is moved aside), the model and the
// application made, the main window shown, the user told of the settings, and at the end the adb
// runs ended and what they left unfinished removed.
struct AppLaunch {
    std::unique_ptr<QSettings> store;
    std::optional<SettingsRescue::Outcome> unreadableSettings;
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<KestrelApp> app;

    ~AppLaunch();
};

// Makes the model over the settings read at the start.
using ModelMaker = std::function<std::unique_ptr<AppModel>(QSettings *store, const AppSettings &settings)>;

// Starts the application with the standard settings; also clears, off the main thread, the
// working folders of an earlier instance that could not remove them.
std::unique_ptr<AppLaunch> startApplication(const ModelMaker &makeModel);

// After the event loop: adb runs still under way get `grace`, then end; what the pulls ended
// there wrote and the working folders of installs they left are removed.
void endApplication(std::chrono::milliseconds grace);
