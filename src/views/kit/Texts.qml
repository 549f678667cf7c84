// SPDX-License-Identifier: MIT
pragma Singleton
import QtQuick
import VELQ.Kit

// Every text and formatted value the interface shows. Each function reads the interface
// language, so a binding that calls one is evaluated again when the language changes.
QtObject {
    readonly property string language: TextPicker.language

    // The English or Russian literal, or the catalogue's translation of the English one.
    function pick(en: string, ru: string): string {
        return TextPicker.pickFor(TextPicker.language, en, ru)
    }
    // A text that only the catalogue translates, keyed by its English text.
    function catalogue(key: string): string {
        return TextPicker.catalogueFor(TextPicker.language, key)
    }
    function relativeDate(date: date): string {
        return TextPicker.relativeDateFor(TextPicker.language, date)
    }
    function duration(seconds: real): string {
        return TextPicker.durationFor(TextPicker.language, seconds)
    }
    function elapsed(seconds: real): string {
        return TextPicker.elapsed(seconds)
    }
    function byteCount(bytes: real): string {
        return TextPicker.byteCountFor(TextPicker.language, bytes)
    }
    function mediumDate(date: date): string {
        return TextPicker.mediumDateFor(TextPicker.language, date)
    }
    // How long ago, in short units: "5 min. ago".
    function shortRelativeDate(date: date): string {
        return TextPicker.shortRelativeDateFor(TextPicker.language, date)
    }
    // Hours and minutes only: "1h 5m".
    function hoursAndMinutes(seconds: real): string {
        return TextPicker.hoursAndMinutesFor(TextPicker.language, seconds)
    }
    // Month, day and time without the year: "Jan 7, 2:30 PM".
    function dayAndTime(date: date): string {
        return TextPicker.dayAndTimeFor(TextPicker.language, date)
    }
}
