#pragma once

#include "platform/http_transport.h"

#include <memory>

namespace vandrel {

// The HTTP requests of one user (the update check, the measurement client, the crash reporter).
// The transport, and with it the network library, is opened at the first request: a program that
// sends nothing never loads it.
class HttpClient {
public:
    // See IHttpTransport::send. Without a network library, status 0 and the reason.
    QCoro::Task<HttpResponse> send(HttpRequest request);
    // See IHttpTransport::sendDetached. Without a network library it is dropped.
    void sendDetached(HttpRequest request);

private:
    IHttpTransport* transport();

    std::unique_ptr<IHttpTransport> transport_;
    bool opened_ = false;
};

} // namespace vandrel
