#pragma once

#include "core/json.h"

#include <string>
#include <vector>

namespace vandrel::test {

// Collects what the strict JSON reader reports while it lives.
class JsonReports {
public:
    JsonReports()
    {
        previous_ = Json::setErrorHandler([this](const JsonException& e) { messages.push_back(e.message()); });
    }
    ~JsonReports() { Json::setErrorHandler(previous_); }
    JsonReports(const JsonReports&) = delete;
    JsonReports& operator=(const JsonReports&) = delete;

    std::vector<std::string> messages;

private:
    Json::ErrorHandler previous_;
};

} // namespace vandrel::test
