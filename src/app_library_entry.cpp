// The application library's C entry. The host program resolves this symbol after loading the
// library from its own folder; it tells the host which interface version the library speaks.
extern "C" __attribute__((visibility("default"))) int vandrel_app_interface_version()
{
    return 1;
}
