#pragma once

#include "core/observable.h"
#include "data/event_stream.h"
#include "data/settings_dao.h"
#include "entities/win_options.h"
#include "entities/window_event.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace vandrel {

// The window's state as the rest of the application sees it, its stored options and the events
// other windows sent to it.
class WindowRepository {
public:
    explicit WindowRepository(std::shared_ptr<SettingsDAO> dao) : dao_(std::move(dao)) {}

    Observable<bool> maximizedObs{false};
    // The main window only notifies its listeners on a focus change; a capture window sets it.
    Observable<bool> focusObs{false};
    Observable<std::optional<WinOptions>> winOptionsObs;

    // One listener (the application flow); events added before it listens wait for it.
    SingleListenerStream<WindowEvent>& eventStream() { return events_; }
    void addEvent(WindowEvent event) { events_.add(std::move(event)); }

    // Reads the stored options; none without a row, and none with a logged report for a record
    // that cannot be read.
    QCoro::Task<void> load();
    ThreadReply<void> setWinOptions(WinOptions options);

private:
    std::shared_ptr<SettingsDAO> dao_;
    SingleListenerStream<WindowEvent> events_;
};

} // namespace vandrel
