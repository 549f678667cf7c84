// SPDX-License-Identifier: MIT
#include "platform/core/XcbWindowListReader.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct FreeDeleter
{
    void operator()(void *p) const { std::free(p); }
};
template<typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

/// Property values are read up to this many 32-bit units (titles and class names are short).
constexpr std::uint32_t kPropertyUnits = 1024;

QByteArray propertyBytes(xcb_connection_t *c, xcb_get_property_cookie_t cookie)
{
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, nullptr));
    if (!reply || reply->type == XCB_NONE)
        return {};
    const int length = xcb_get_property_value_length(reply.get());
    if (length <= 0)
        return {};
    return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())), length);
}

std::vector<xcb_window_t> propertyWindows(xcb_connection_t *c, xcb_get_property_cookie_t cookie)
{
    const QByteArray bytes = propertyBytes(c, cookie);
    std::vector<xcb_window_t> out(static_cast<size_t>(bytes.size()) / sizeof(xcb_window_t));
    if (!out.empty())
        std::memcpy(out.data(), bytes.constData(), out.size() * sizeof(xcb_window_t));
    return out;
}

std::vector<xcb_atom_t> propertyAtoms(xcb_connection_t *c, xcb_get_property_cookie_t cookie)
{
    const QByteArray bytes = propertyBytes(c, cookie);
    std::vector<xcb_atom_t> out(static_cast<size_t>(bytes.size()) / sizeof(xcb_atom_t));
    if (!out.empty())
        std::memcpy(out.data(), bytes.constData(), out.size() * sizeof(xcb_atom_t));
    return out;
}

xcb_get_property_cookie_t ask(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    return xcb_get_property(c, 0, window, property, type, 0, kPropertyUnits);
}

/// WM_CLASS holds the instance and the class, each ended by a NUL.
std::pair<QString, QString> classNames(const QByteArray &bytes)
{
    const QList<QByteArray> parts = bytes.split('\0');
    const QString instance = parts.size() > 0 ? QString::fromLocal8Bit(parts.at(0)) : QString();
    const QString cls = parts.size() > 1 ? QString::fromLocal8Bit(parts.at(1)) : QString();
    return {instance, cls};
}

QString withoutTrailingNul(const QByteArray &bytes, bool utf8)
{
    QByteArray b = bytes;
    while (b.endsWith('\0'))
        b.chop(1);
    return utf8 ? QString::fromUtf8(b) : QString::fromLatin1(b);
}

struct Atoms
{
    xcb_atom_t stacking = XCB_NONE;
    xcb_atom_t clients = XCB_NONE;
    xcb_atom_t active = XCB_NONE;
    xcb_atom_t name = XCB_NONE;
    xcb_atom_t utf8 = XCB_NONE;
    xcb_atom_t type = XCB_NONE;
    xcb_atom_t typeDesktop = XCB_NONE;
    xcb_atom_t typeDock = XCB_NONE;
    xcb_atom_t state = XCB_NONE;
    xcb_atom_t stateHidden = XCB_NONE;
};

Atoms internAtoms(xcb_connection_t *c)
{
    const char *names[] = {"_NET_CLIENT_LIST_STACKING", "_NET_CLIENT_LIST", "_NET_ACTIVE_WINDOW",
                           "_NET_WM_NAME", "UTF8_STRING", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DESKTOP",
                           "_NET_WM_WINDOW_TYPE_DOCK", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"};
    constexpr size_t count = sizeof names / sizeof names[0];
    xcb_intern_atom_cookie_t cookies[count];
    for (size_t i = 0; i < count; ++i)
        cookies[i] = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(names[i])), names[i]);
    xcb_atom_t values[count];
    for (size_t i = 0; i < count; ++i) {
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookies[i], nullptr));
        values[i] = reply ? reply->atom : XCB_NONE;
    }
    return {values[0], values[1], values[2], values[3], values[4], values[5], values[6], values[7], values[8], values[9]};
}

} // namespace

XcbWindowListReader::XcbWindowListReader(QByteArray display)
    : m_display(std::move(display))
{
}

XcbWindowListReader::~XcbWindowListReader()
{
    disconnect();
}

bool XcbWindowListReader::connect()
{
    if (m_connection && !xcb_connection_has_error(m_connection))
        return true;
    disconnect();
    const QByteArray display = m_display.isEmpty() ? qgetenv("DISPLAY") : m_display;
    if (display.isEmpty()) {
        m_reason = QStringLiteral("no X display (DISPLAY is not set; a Wayland session without XWayland)");
        return false;
    }
    int screenNumber = 0;
    m_connection = xcb_connect(display.constData(), &screenNumber);
    if (xcb_connection_has_error(m_connection)) {
        m_reason = QStringLiteral("the X display ") + QString::fromLocal8Bit(display) + QStringLiteral(" cannot be opened");
        disconnect();
        return false;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem) {
        m_reason = QStringLiteral("the X display has no screen");
        disconnect();
        return false;
    }
    m_root = it.data->root;
    return true;
}

void XcbWindowListReader::disconnect()
{
    if (m_connection)
        xcb_disconnect(m_connection);
    m_connection = nullptr;
    m_root = 0;
}

std::optional<DesktopWindowList> XcbWindowListReader::read()
{
    if (!connect())
        return std::nullopt;
    xcb_connection_t *c = m_connection;
    const Atoms atoms = internAtoms(c);

    // The manager's stacking list runs bottom to top; without a manager, so do the
    // root's children.
    std::vector<xcb_window_t> windows = propertyWindows(c, ask(c, m_root, atoms.stacking, XCB_ATOM_WINDOW));
    if (windows.empty())
        windows = propertyWindows(c, ask(c, m_root, atoms.clients, XCB_ATOM_WINDOW));
    if (windows.empty()) {
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, m_root), nullptr));
        if (tree) {
            const xcb_window_t *children = xcb_query_tree_children(tree.get());
            windows.assign(children, children + xcb_query_tree_children_length(tree.get()));
        }
    }
    const std::vector<xcb_window_t> active = propertyWindows(c, ask(c, m_root, atoms.active, XCB_ATOM_WINDOW));

    struct Pending
    {
        xcb_window_t window;
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_property_cookie_t wmClass, netName, wmName, type, state;
    };
    std::vector<Pending> pending;
    pending.reserve(windows.size());
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        const xcb_window_t w = *it;
        pending.push_back({w, xcb_get_window_attributes(c, w), ask(c, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING),
                           ask(c, w, atoms.name, atoms.utf8), ask(c, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY),
                           ask(c, w, atoms.type, XCB_ATOM_ATOM), ask(c, w, atoms.state, XCB_ATOM_ATOM)});
    }

    DesktopWindowList list;
    for (const Pending &p : pending) {
        Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(c, p.attributes, nullptr));
        const auto [instance, owner] = classNames(propertyBytes(c, p.wmClass));
        const QString netName = withoutTrailingNul(propertyBytes(c, p.netName), true);
        const QString wmName = withoutTrailingNul(propertyBytes(c, p.wmName), false);
        const std::vector<xcb_atom_t> types = propertyAtoms(c, p.type);
        const std::vector<xcb_atom_t> states = propertyAtoms(c, p.state);
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE || attributes->override_redirect)
            continue;
        bool skip = false;
        for (xcb_atom_t t : types)
            skip = skip || t == atoms.typeDesktop || t == atoms.typeDock;
        for (xcb_atom_t s : states)
            skip = skip || s == atoms.stateHidden;
        if (skip)
            continue;
        if (!active.empty() && active.front() == p.window)
            list.frontOwner = owner;
        list.windows.append({owner, instance, netName.isEmpty() ? wmName : netName});
    }
    if (xcb_connection_has_error(c)) {
        m_reason = QStringLiteral("the connection to the X display broke");
        disconnect();
        return std::nullopt;
    }
    return list;
}
