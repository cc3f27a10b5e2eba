#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace vandrel {

class IPathService {
public:
    virtual ~IPathService() = default;
    // The user's application-support folder of this program.
    virtual QCoro::Task<QString> getAppDataPath() = 0;
    // The user's temporary folder.
    virtual QCoro::Task<QString> getAppTempPath() = 0;
};

} // namespace vandrel
