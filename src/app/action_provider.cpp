/*
 * Supplies the factories of the five action groups. Each one captures this and takes its
 * dependencies from d_ when it runs, so the provider has to stay in place while a group can still
 * be requested.
 */
#include "app/action_provider.h"

namespace vandrel {

ActionProvider::ActionProvider(Dependencies dependencies)
    : d_(std::move(dependencies)),
      screenshotActionsProvider_([this] {
          // Set by the factory itself, so hasScreenshotActions can answer without making the
          // group.
          screenshotMade_ = true;
          return std::make_shared<ScreenshotActions>(d_.screenshotRepository, d_.screenCaptureService,
                                                     d_.windowService, d_.appRepository, d_.screenCapture);
      }),
      appActionsProvider_([this] {
          AppActions::Dependencies app;
          app.hotKeys = d_.hotKeys;
          app.fonts = d_.fonts;
          app.packageInfo = d_.packageInfo;
          app.updater = d_.updater;
          app.repositories = d_.repositoryProvider;
          app.tray = d_.trayService;
          app.window = d_.windowService;
          app.paths = d_.pathService;
          // A function is passed instead of the group: the screenshot actions are made when it is
          // first called, not along with the application actions. It is valid only while this
          // provider lives.
          app.ensureScreenshotActions = [this] { screenshot(); };
          app.screenCapture = d_.screenCapture;
          app.appRepository = d_.appRepository;
          app.windowRepository = d_.windowRepository;
          app.environment = d_.environment;
          return std::make_shared<AppActions>(std::move(app));
      }),
      windowActionsProvider_([this] { return std::make_shared<WindowActions>(d_.windowService, d_.windowRepository); }),
      toolsActionsProvider_([this] { return std::make_shared<ToolsActions>(d_.toolsRepository); }),
      fileActionsProvider_([this] { return std::make_shared<FileActions>(d_.pathService, d_.fileDialogs); })
{
}

} // namespace vandrel
