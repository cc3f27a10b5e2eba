/*
 * Passes requests to a transport that both ways of sending obtain through one lookup, so a single
 * failed opening decides the outcome for the client's whole life.
 */
#include "analytics_base/http_client.h"

namespace vandrel {

IHttpTransport* HttpClient::transport()
{
    if (!opened_) {
        // Set before the opening, so a null transport is remembered and not tried again.
        opened_ = true;
        transport_ = openHttpTransport();
    }
    return transport_.get();
}

QCoro::Task<HttpResponse> HttpClient::send(HttpRequest request)
{
    IHttpTransport* through = transport();
    if (!through) {
        HttpResponse failed;
        failed.errorText = QStringLiteral("The network library is not available");
        co_return failed;
    }
    co_return co_await through->send(std::move(request));
}

void HttpClient::sendDetached(HttpRequest request)
{
    if (IHttpTransport* through = transport())
        through->sendDetached(std::move(request));
}

} // namespace vandrel
