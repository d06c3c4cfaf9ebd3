/*
 * Builds the main window around RootView and gives it the menu bar, with the hooks passed in from
 * KestrelApp. The model's adb path is kept in step with the customADBPath setting in two ways. An
 * observer reapplies it whenever the setting changes. Every show that the program makes also
 * reapplies it.
 */
#include "MainWindow.h"

#include "BundleIcon.h"
#include "MenuCommands.h"
#include "RootView.h"

#include "core/AppModel.h"
#include "core/AppSettings.h"
#include "screenkit/TabOrder.h"

#include <QApplication>
#include <QMenuBar>
#include <QShowEvent>

MainWindow::MainWindow(AppModel *model, AppSettings *settings, Hooks hooks, QWidget *parent)
    : QMainWindow(parent), m_model(model), m_settings(settings)
{
    setWindowTitle(QStringLiteral("Larkspur"));
    if (const auto &icon = BundleIcon::image())
        setWindowIcon(*icon);
    m_root = new RootView(model, settings, this);
    setCentralWidget(m_root);
    TabOrder::startAtFirstStop(this);
    setMinimumSize(kMinimumSize);
    resize(kDefaultSize);
    // A null quit hook falls back to closing every application window.
    m_menus = new MenuCommands(menuBar(), model, m_root,
                               {.about = hooks.about,
                                .console = hooks.console,
                                .fileManager = hooks.fileManager,
                                .quit = hooks.quit ? hooks.quit : std::function<void()>([] { QApplication::closeAllWindows(); }),
                                .mainWindow = hooks.mainWindow});
    settings->observe(settings->customADBPath, this, [this] { m_model->useCustomADB(m_settings->customADBPath()); });
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // A spontaneous show, such as a restore by the window system, skips this. Only shows made by
    // the program reapply the stored adb path.
    if (!event->spontaneous())
        m_model->useCustomADB(m_settings->customADBPath());
}
