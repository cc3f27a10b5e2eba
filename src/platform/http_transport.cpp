#include "platform/http_transport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace vandrel {

namespace {

using HttpTransportFactory = IHttpTransport* (*)();

constexpr char kNetworkLibrary[] = "libvandrel_network.so";
constexpr char kNetworkFactory[] = "vandrel_http_transport_create";

// A function of this library, to ask the loader where the library lies.
void httpTransportAnchor() {}

QString platformLibraryFolder()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&httpTransportAnchor), &info) != 0 && info.dli_fname)
        return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
    return QCoreApplication::applicationDirPath();
}

HttpTransportFactory loadNetworkLibrary()
{
    const QByteArray path = QFile::encodeName(platformLibraryFolder() + "/" + kNetworkLibrary);
    // Never closed: the transports it made and the replies they started live on.
    void* handle = ::dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        qWarning("The network library cannot be opened: %s", ::dlerror());
        return nullptr;
    }
    auto factory = reinterpret_cast<HttpTransportFactory>(::dlsym(handle, kNetworkFactory));
    if (!factory)
        qWarning("The network library %s has no %s", path.constData(), kNetworkFactory);
    return factory;
}

} // namespace

std::unique_ptr<IHttpTransport> openHttpTransport()
{
    static const HttpTransportFactory factory = loadNetworkLibrary();
    return factory ? std::unique_ptr<IHttpTransport>(factory()) : nullptr;
}

} // namespace vandrel
