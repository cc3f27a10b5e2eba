#pragma once

#include "app/services/i_path_service.h"

namespace vandrel {

// The known folders as the desktop names them (XDG): application data under
// $XDG_DATA_HOME/<organisation>/<application>, the temporary folder from $TMPDIR.
class PathService : public IPathService {
public:
    QCoro::Task<QString> getAppDataPath() override;
    QCoro::Task<QString> getAppTempPath() override;
};

} // namespace vandrel
