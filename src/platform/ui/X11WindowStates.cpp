// SPDX-License-Identifier: MIT
#include "X11WindowStates.h"

#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <vector>

namespace {

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

} // namespace

bool X11WindowStates::requestOnAllDesktops(QWindow &window)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    const auto id = xcb_window_t(window.winId());
    const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
    const xcb_atom_t sticky = internAtom(connection, "_NET_WM_STATE_STICKY");
    const xcb_atom_t above = internAtom(connection, "_NET_WM_STATE_ABOVE");
    const xcb_atom_t desktop = internAtom(connection, "_NET_WM_DESKTOP");
    if (state == XCB_ATOM_NONE || sticky == XCB_ATOM_NONE || above == XCB_ATOM_NONE || desktop == XCB_ATOM_NONE)
        return false;
    const bool onTop = window.flags().testFlag(Qt::WindowStaysOnTopHint);
    // Every desktop: 0xFFFFFFFF.
    const uint32_t all = 0xFFFFFFFFu;

    if (!window.isVisible()) {
        // The states already asked for stay: Qt adds its own (above) to these when it maps
        // the window.
        std::vector<xcb_atom_t> states;
        const xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, id, state, XCB_ATOM_ATOM, 0, 1024);
        if (xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr)) {
            if (reply->type == XCB_ATOM_ATOM && reply->format == 32) {
                const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
                states.assign(atoms, atoms + xcb_get_property_value_length(reply) / 4);
            }
            std::free(reply);
        }
        bool has = false;
        for (xcb_atom_t a : states)
            has = has || a == sticky;
        if (!has)
            states.push_back(sticky);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, uint32_t(states.size()),
                            states.data());
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, desktop, XCB_ATOM_CARDINAL, 32, 1, &all);
        xcb_flush(connection);
        return true;
    }

    // A mapped window asks the window manager by message, as a normal application (source 1).
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const auto send = [&](xcb_atom_t type, uint32_t first, uint32_t second, uint32_t third, uint32_t fourth) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = id;
        event.type = type;
        event.data.data32[0] = first;
        event.data.data32[1] = second;
        event.data.data32[2] = third;
        event.data.data32[3] = fourth;
        xcb_send_event(connection, 0, screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&event));
    };
    send(state, 1 /* add */, sticky, onTop ? above : 0, 1);
    send(desktop, all, 1, 0, 0);
    xcb_flush(connection);
    return true;
}

bool X11WindowStates::isWithdrawn(const QWindow &window)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection || !window.handle())
        return true;
    const xcb_atom_t wmState = internAtom(connection, "WM_STATE");
    if (wmState == XCB_ATOM_NONE)
        return true;
    const xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, xcb_window_t(window.winId()), wmState, wmState, 0, 2);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr);
    // WM_STATE is (state, icon window); 0 is WithdrawnState.
    bool withdrawn = true;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        withdrawn = static_cast<const uint32_t *>(xcb_get_property_value(reply))[0] == 0;
    std::free(reply);
    return withdrawn;
}
