#include "AppLaunch.h"
#include "KestrelApp.h"
#include "QtCatalogue.h"
#include "TerminationSignals.h"

#include "core/AppModel.h"
#include "core/AppSettings.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Larkspur"));
    QApplication::setOrganizationName(QStringLiteral("Kestrel"));
    QApplication::setApplicationVersion(QStringLiteral(KESTREL_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("larkspur"));
    // Standard buttons, file dialogs and field menus speak the interface's language.
    QtCatalogue::install(&app);

    const auto launch = startApplication([](QSettings *store, const AppSettings &settings) {
        // The stored polling interval applies from this launch on.
        return std::make_unique<AppModel>(store, std::nullopt, true, std::nullopt,
                                          KestrelApp::monitorIntervalNanoseconds(settings.monitorInterval()));
    });
    KestrelApp *kestrel = launch->app.get();
    // Asked to end by the session or a terminal: quit as the "Выход" command does.
    TerminationSignals termination([kestrel](int) { kestrel->quit(); });
    const int code = app.exec();
    endApplication(std::chrono::seconds(2));
    return code;
}
