/*
 * Decides whether a half-transparent dimming window will really blend on the current display.
 * dimmingShows holds the platform rule, x11CompositorRunning asks the X server whether a
 * compositing manager owns its selection, and platformDimsWindows joins the two for the running
 * program.
 */
#include "shell/window_compositing.h"

#include <QGuiApplication>

#ifdef KORVENTA_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>
#endif

bool dimmingShows(const QString& platformName, bool compositorRunning) {
    const QString platform = platformName.toLower();
    // Names are compared in lower case, so any platform name starting with wayland counts,
    // including its variants.
    if (platform == QLatin1String("windows") || platform == QLatin1String("cocoa") ||
        platform.startsWith(QLatin1String("wayland")))
        return true;
    if (platform == QLatin1String("xcb"))
        return compositorRunning;
    return false;
}

#ifdef KORVENTA_HAVE_XCB
namespace {

// xcb replies are allocated with malloc and must be released with free.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

// The screen of the display the program was started on (":0.1" is screen 1).
int displayScreen() {
    const QByteArray display = qgetenv("DISPLAY");
    const int colon = display.lastIndexOf(':');
    // The dot is searched for after the last colon, so host:10.2 gives 2 and :0 gives 0. An
    // unparsable or negative number also gives 0.
    const int dot = display.indexOf('.', colon < 0 ? 0 : colon);
    if (dot < 0)
        return 0;
    bool ok = false;
    const int screen = display.mid(dot + 1).toInt(&ok);
    return ok && screen >= 0 ? screen : 0;
}

} // namespace
#endif

bool x11CompositorRunning() {
#ifdef KORVENTA_HAVE_XCB
    // With no X11 native interface the program runs on another platform, and the answer is false
    // without any server request.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return false;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(displayScreen());
    // An atom nobody made yet means nobody owns that selection.
    std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, quint16(name.size()), name.constData()), nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    std::unique_ptr<xcb_get_selection_owner_reply_t, FreeReply> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
#else
    return false;
#endif
}

bool platformDimsWindows() {
    const QString platform = QGuiApplication::platformName();
    // The && means the server is queried only in xcb sessions.
    return dimmingShows(platform, platform == QLatin1String("xcb") && x11CompositorRunning());
}
