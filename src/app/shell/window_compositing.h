#pragma once
// Whether the screen can show a window that lets the windows behind it through (the dimming
// window behind modal dialogs, alpha 100 of 255). Only a compositing platform blends a
// window's opacity; without one (X11 with no compositing manager, a frame buffer, VNC) the
// window is drawn solid and "dimming" blacks the whole screen out.

#include <QString>

// The rule: Windows, macOS and Wayland always composite; X11 ("xcb") only while a compositing
// manager runs; any other platform (offscreen, minimal, vnc, eglfs, linuxfb) never.
bool dimmingShows(const QString& platformName, bool x11CompositorRunning);

// Whether a compositing manager owns the X server's _NET_WM_CM_S<screen> selection; false off
// X11 or when the server cannot be asked.
bool x11CompositorRunning();

// The rule applied to the running program's platform, asked anew at each call (a compositing
// manager may come and go while the program runs).
bool platformDimsWindows();
