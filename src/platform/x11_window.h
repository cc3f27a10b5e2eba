#pragma once

#include <QByteArray>
#include <QRect>
#include <QWidget>

#include <optional>
#include <vector>

namespace vandrel::x11 {

// True when Qt runs on X11 (the xcb platform); every other call here does nothing otherwise.
bool available();

// WM_CLASS of the window (instance and class names); creates the native window.
void setWmClass(QWidget* window, const QByteArray& instanceName, const QByteArray& className);

// _GTK_THEME_VARIANT ("dark" or "light"), which window managers use for the frame's colours.
void setThemeVariant(QWidget* window, const QByteArray& variant);

// Window states of the extended window manager hints, by atom name ("_NET_WM_STATE_SKIP_TASKBAR").
// An unmapped window gets them in its _NET_WM_STATE property (Qt keeps atoms it finds there when it
// maps the window); a mapped one asks the window manager through a client message.
void setNetWmStates(QWidget* window, const std::vector<QByteArray>& atomNames, bool enabled);
// The atom names now in the window's _NET_WM_STATE property.
std::vector<QByteArray> netWmStates(QWidget* window);

// Writes the window's WM_TRANSIENT_FOR again from its transient parent, as Qt wrote it when the
// window was mapped. A window manager forgets which window a dialog belongs to once that window has
// been hidden; told again, it keeps the dialog above the window it came back as.
void restateTransientFor(QWidget* window);

// Sends what Qt has queued for the server and waits until the server has handled it: a window
// hidden before this call is off the screen when it returns.
void syncWithServer();

// Whether a compositing manager runs on the default screen (owns _NET_WM_CM_S<n>). Without one,
// window opacity has no effect on screen.
bool hasCompositingManager();

// The work area of the current desktop in physical pixels of the root window (_NET_WORKAREA): the
// screen less the panels the window manager keeps clear, one rectangle for every monitor together.
// None without a window manager that sets it.
std::optional<QRect> desktopWorkArea();

} // namespace vandrel::x11
