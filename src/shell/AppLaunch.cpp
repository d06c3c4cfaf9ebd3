#include "AppLaunch.h"

#include "KestrelApp.h"

#include "bridge/ProcessExecution.h"
#include "bridge/PullDestinations.h"
#include "bridge/WorkingFolders.h"
#include "core/AppModel.h"
#include "core/AppSettings.h"
#include "core/JsonSettingsFormat.h"

#include <QSettings>
#include <QtConcurrent/QtConcurrentRun>

AppLaunch::~AppLaunch() = default;

std::unique_ptr<AppLaunch> startApplication(const ModelMaker &makeModel)
{
    // Folders of an instance killed outright; a running instance's are locked and stay.
    const QString temp = WorkingFolders::location();
    (void)QtConcurrent::run(processThreadPool(), [temp] { WorkingFolders::removeStale(temp); });

    auto launch = std::make_unique<AppLaunch>();
    launch->store.reset(newStandardSettings(nullptr, &launch->unreadableSettings));
    launch->settings = std::make_unique<AppSettings>(launch->store.get());
    launch->model = makeModel(launch->store.get(), *launch->settings);
    launch->app = std::make_unique<KestrelApp>(launch->model.get(), launch->settings.get());
    launch->app->showMainWindow();
    // Told once, over the window: the file that could not be read and where it is kept.
    if (launch->unreadableSettings)
        launch->model->settingsProblem.set(SettingsRescue::message(*launch->unreadableSettings));
    return launch;
}

void endApplication(std::chrono::milliseconds grace)
{
    // adb runs still under way end with the application rather than running on without it; the
    // folders they read go only after they have ended.
    endChildProcesses(grace);
    // A pull ended here leaves a file cut short under the name the user expects; a finished one stays.
    PullDestinations::removeUnfinished();
    WorkingFolders::removeAll();
}
