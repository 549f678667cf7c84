// SPDX-License-Identifier: MIT
#include "Icons.h"

#include "Utilities/Logging.h"

#include <QFontDatabase>
#include <QHash>
#include <QQmlEngine>

namespace {

struct Entry
{
    const char *symbol;
    const char *material; // the glyph's name in the icon font, for readers of this table
    char32_t codePoint;
};

// Symbol name, Material Icons name, code point. Sorted by symbol name.
constexpr Entry kTable[] = {
    {"antenna.radiowaves.left.and.right", "settings_input_antenna", 0xe8bf},
    {"apple.logo", "laptop_mac", 0xe320},
    {"archivebox", "archive", 0xe149},
    {"archivebox.fill", "archive", 0xe149},
    {"arrow.clockwise", "refresh", 0xe5d5},
    {"arrow.clockwise.circle.fill", "autorenew", 0xe863},
    {"arrow.down", "arrow_downward", 0xe5db},
    {"arrow.down.doc.fill", "file_download", 0xe2c4},
    {"arrow.right", "arrow_forward", 0xe5c8},
    {"arrow.right.circle", "arrow_circle_right", 0xeaaa},
    {"arrow.right.circle.fill", "arrow_circle_right", 0xeaaa},
    {"arrow.triangle.2.circlepath", "sync", 0xe627},
    {"arrow.triangle.branch", "call_split", 0xe0b6},
    {"arrow.trianglehead.2.counterclockwise", "sync", 0xe627},
    {"arrow.turn.down.right", "subdirectory_arrow_right", 0xe5da},
    {"arrow.turn.up.left", "reply", 0xe15e},
    {"arrow.up", "arrow_upward", 0xe5d8},
    {"arrow.up.arrow.down", "swap_vert", 0xe8d5},
    {"arrow.up.circle.fill", "arrow_circle_up", 0xf182},
    {"arrow.up.doc.fill", "upload_file", 0xe9fc},
    {"arrow.up.right.square", "open_in_new", 0xe89e},
    {"arrow.uturn.forward", "redo", 0xe15a},
    {"arrow.uturn.right.circle", "forward", 0xe154},
    {"arrow.uturn.right.circle.fill", "forward", 0xe154},
    {"bell", "notifications", 0xe7f4},
    {"bolt.fill", "bolt", 0xea0b},
    {"bookmark.fill", "bookmark", 0xe866},
    {"brain", "psychology", 0xea4a},
    {"brain.head.profile", "psychology", 0xea4a},
    {"briefcase", "work_outline", 0xe943},
    {"briefcase.fill", "work", 0xe8f9},
    {"building.2.fill", "domain", 0xe7ee},
    {"building.fill", "business", 0xe0af},
    {"calendar", "calendar_today", 0xe935},
    {"calendar.badge.clock", "event_available", 0xe614},
    {"calendar.badge.plus", "edit_calendar", 0xe742},
    {"chart.bar.fill", "bar_chart", 0xe26b},
    {"chart.bar.xaxis", "bar_chart", 0xe26b},
    {"chart.line.downtrend.xyaxis", "trending_down", 0xe8e3},
    {"chart.line.uptrend.xyaxis", "trending_up", 0xe8e5},
    {"checklist", "checklist", 0xe6b1},
    {"checkmark", "check", 0xe5ca},
    {"checkmark.circle", "check_circle_outline", 0xe92d},
    {"checkmark.circle.fill", "check_circle", 0xe86c},
    {"checkmark.display", "desktop_windows", 0xe30c},
    {"checkmark.mic.fill", "mic", 0xe029},
    {"checkmark.seal.fill", "verified", 0xef76},
    {"checkmark.shield.fill", "verified_user", 0xe8e8},
    {"chevron.down", "expand_more", 0xe5cf},
    {"chevron.down.2", "keyboard_double_arrow_down", 0xead0},
    {"chevron.left", "chevron_left", 0xe5cb},
    {"chevron.left.forwardslash.chevron.right", "code", 0xe86f},
    {"chevron.right", "chevron_right", 0xe5cc},
    {"chevron.up", "expand_less", 0xe5ce},
    {"chevron.up.2", "keyboard_double_arrow_up", 0xeacf},
    {"chevron.up.chevron.down", "unfold_more", 0xe5d7},
    {"clock", "schedule", 0xe8b5},
    {"clock.badge.exclamationmark", "schedule", 0xe8b5},
    {"clock.fill", "watch_later", 0xe924},
    {"cloud", "cloud", 0xe2bd},
    {"command", "keyboard_command_key", 0xeae7},
    {"crown.fill", "military_tech", 0xea3f},
    {"display", "desktop_windows", 0xe30c},
    {"doc", "description", 0xe873},
    {"doc.fill", "description", 0xe873},
    {"doc.on.clipboard.fill", "content_paste", 0xe14f},
    {"doc.on.doc", "content_copy", 0xe14d},
    {"doc.text", "article", 0xef42},
    {"doc.text.fill", "article", 0xef42},
    {"doc.text.magnifyingglass", "find_in_page", 0xe880},
    {"dot.radiowaves.left.and.right", "sensors", 0xe51e},
    {"ellipsis", "more_horiz", 0xe5d3},
    {"envelope", "mail_outline", 0xe0e1},
    {"envelope.arrow.triangle.branch", "forward_to_inbox", 0xf187},
    {"envelope.badge", "mark_email_unread", 0xf18a},
    {"envelope.badge.plus", "mark_email_unread", 0xf18a},
    {"envelope.fill", "email", 0xe0be},
    {"exclamationmark.circle.fill", "error", 0xe000},
    {"exclamationmark.triangle", "warning_amber", 0xf083},
    {"exclamationmark.triangle.fill", "warning", 0xe002},
    {"externaldrive.fill", "storage", 0xe1db},
    {"flag", "outlined_flag", 0xe16e},
    {"flag.fill", "flag", 0xe153},
    {"folder", "folder_open", 0xe2c8},
    {"folder.badge.minus", "folder_delete", 0xeb34},
    {"folder.badge.plus", "create_new_folder", 0xe2cc},
    {"folder.fill", "folder", 0xe2c7},
    {"gear", "settings", 0xe8b8},
    {"gearshape", "settings", 0xe8b8},
    {"globe", "language", 0xe894},
    {"hand.thumbsup.fill", "thumb_up", 0xe8dc},
    {"heart.fill", "favorite", 0xe87d},
    {"hourglass.circle.fill", "hourglass_top", 0xea5b},
    {"house.fill", "home", 0xe88a},
    {"info.circle", "info", 0xe88e},
    {"lightbulb.fill", "lightbulb", 0xe0f0},
    {"lightbulb.max", "tips_and_updates", 0xe79a},
    {"lightbulb.max.fill", "tips_and_updates", 0xe79a},
    {"line.3.horizontal.decrease.circle.fill", "filter_list", 0xe152},
    {"link", "link", 0xe157},
    {"link.badge.plus", "add_link", 0xe178},
    {"linkedin", "work", 0xe8f9},
    {"list.bullet.clipboard", "assignment", 0xe85d},
    {"lock.shield.fill", "security", 0xe32a},
    {"magnifyingglass", "search", 0xe8b6},
    {"mic.fill", "mic", 0xe029},
    {"mic.slash.fill", "mic_off", 0xe02b},
    {"minus.circle", "remove_circle_outline", 0xe15d},
    {"minus.circle.fill", "remove_circle", 0xe15c},
    {"note.text", "notes", 0xe26c},
    {"pencil", "edit", 0xe3c9},
    {"person", "person_outline", 0xe7ff},
    {"person.2", "people_outline", 0xe7fc},
    {"person.2.badge.gearshape", "manage_accounts", 0xf02e},
    {"person.2.fill", "people", 0xe7fb},
    {"person.3", "groups", 0xf233},
    {"person.3.fill", "groups", 0xf233},
    {"person.badge.plus", "person_add", 0xe7fe},
    {"person.badge.shield.checkmark.fill", "admin_panel_settings", 0xef3d},
    {"person.crop.circle", "account_circle", 0xe853},
    {"person.crop.rectangle", "badge", 0xea67},
    {"person.crop.rectangle.fill", "badge", 0xea67},
    {"person.crop.rectangle.stack.fill", "recent_actors", 0xe03f},
    {"person.fill", "person", 0xe7fd},
    {"person.fill.questionmark", "person_search", 0xf106},
    {"person.slash.fill", "person_off", 0xe510},
    {"person.text.rectangle", "contact_page", 0xf22e},
    {"person.text.rectangle.fill", "contact_page", 0xf22e},
    {"person.wave.2.fill", "record_voice_over", 0xe91f},
    {"phone.fill", "phone", 0xe0cd},
    {"play.fill", "play_arrow", 0xe037},
    {"plus", "add", 0xe145},
    {"plus.circle", "add_circle_outline", 0xe148},
    {"plus.circle.fill", "add_circle", 0xe147},
    {"questionmark", "help_outline", 0xe8fd},
    {"questionmark.circle", "help_outline", 0xe8fd},
    {"questionmark.circle.fill", "help", 0xe887},
    {"questionmark.diamond.fill", "help", 0xe887},
    {"quote", "format_quote", 0xe244},
    {"quote.opening", "format_quote", 0xe244},
    {"rectangle.inset.filled.and.person.filled", "video_camera_front", 0xf080},
    {"rectangle.portrait.and.arrow.right", "logout", 0xe9ba},
    {"rectangle.split.2x1", "vertical_split", 0xe949},
    {"scope", "gps_fixed", 0xe1b3},
    {"slider.horizontal.3", "tune", 0xe429},
    {"slider.horizontal.below.rectangle", "tune", 0xe429},
    {"sparkle", "flare", 0xe3e4},
    {"sparkle.magnifyingglass", "manage_search", 0xf02f},
    {"sparkles", "auto_awesome", 0xe65f},
    {"square.and.arrow.up", "ios_share", 0xe6b8},
    {"square.stack.3d.up.fill", "layers", 0xe53b},
    {"star.fill", "star", 0xe838},
    {"stop.fill", "stop", 0xe047},
    {"sun.max.fill", "wb_sunny", 0xe430},
    {"tag.fill", "sell", 0xf05b},
    {"target", "track_changes", 0xe8e1},
    {"text.alignleft", "format_align_left", 0xe236},
    {"text.bubble", "chat_bubble_outline", 0xe0cb},
    {"text.bubble.badge.magnifyingglass", "manage_search", 0xf02f},
    {"text.quote", "format_quote", 0xe244},
    {"trash", "delete", 0xe872},
    {"tray", "inbox", 0xe156},
    {"tray.and.arrow.down.fill", "move_to_inbox", 0xe168},
    {"tray.and.arrow.up", "outbox", 0xef5f},
    {"tray.full.fill", "inbox", 0xe156},
    {"wand.and.sparkles", "auto_fix_high", 0xe663},
    {"wand.and.stars", "auto_fix_high", 0xe663},
    {"waveform", "graphic_eq", 0xe1b8},
    {"waveform.and.magnifyingglass", "graphic_eq", 0xe1b8},
    {"waveform.badge.plus", "graphic_eq", 0xe1b8},
    {"wifi", "wifi", 0xe63e},
    {"wifi.exclamationmark", "wifi_off", 0xe648},
    {"wifi.slash", "wifi_off", 0xe648},
    {"wrench.and.screwdriver.fill", "build", 0xe869},
    {"xmark", "close", 0xe5cd},
    {"xmark.circle", "highlight_off", 0xe888},
    {"xmark.circle.fill", "cancel", 0xe5c9},
    {"xmark.octagon.fill", "dangerous", 0xe99a},
    {"xmark.seal.fill", "new_releases", 0xe031},
};

const QHash<QString, char32_t> &table()
{
    static const QHash<QString, char32_t> map = [] {
        QHash<QString, char32_t> m;
        for (const Entry &e : kTable)
            m.insert(QString::fromLatin1(e.symbol), e.codePoint);
        return m;
    }();
    return map;
}

} // namespace

Icons::Icons()
{
    // The system's list of fonts is read before the file joins it. Added to a list not yet
    // read, the file lost to the system's compressed copy of the same family, which the font
    // library then unpacked the first time an icon was drawn.
    QFontDatabase::styles(QString::fromLatin1(kFontFamily));
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kFontPath));
    const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    if (families.isEmpty())
        qCWarning(lcApp, "Icons.load failed path=%s", kFontPath);
    else
        m_family = families.constFirst();
}

Icons &Icons::instance()
{
    static Icons icons;
    return icons;
}

Icons *Icons::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

char32_t Icons::codePoint(const QString &symbol)
{
    return table().value(symbol, 0);
}

QString Icons::glyph(const QString &symbol) const
{
    const char32_t cp = codePoint(symbol);
    return cp ? QString::fromUcs4(&cp, 1) : QString();
}

bool Icons::has(const QString &symbol) const
{
    return codePoint(symbol) != 0;
}

QStringList Icons::symbols()
{
    QStringList out;
    for (const Entry &e : kTable)
        out.append(QString::fromLatin1(e.symbol));
    return out;
}
