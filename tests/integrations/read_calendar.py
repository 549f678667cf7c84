#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Prints the events of an iCalendar file as JSON, read by an iCalendar library of its own
# (python3-icalendar), for the tests to check what the calendar service really stored.
# Usage: read_calendar.py <calendar.ics>
import json
import sys

from icalendar import Calendar


def moment(event, name):
    prop = event.get(name)
    if prop is None:
        return None
    value = prop.dt
    out = {"text": prop.to_ical().decode(), "tzid": prop.params.get("TZID")}
    if hasattr(value, "tzinfo") and value.tzinfo is not None:
        out["utc"] = int(value.timestamp())
    return out


with open(sys.argv[1], "rb") as f:
    calendar = Calendar.from_ical(f.read())
events = []
for event in calendar.walk("VEVENT"):
    events.append({
        "uid": str(event.get("UID", "")),
        "summary": str(event.get("SUMMARY", "")),
        "description": str(event.get("DESCRIPTION", "")),
        "location": str(event.get("LOCATION", "")),
        "status": str(event.get("STATUS", "")),
        "dtstart": moment(event, "DTSTART"),
        "dtend": moment(event, "DTEND"),
    })
zones = [str(z.get("TZID")) for z in calendar.walk("VTIMEZONE")]
json.dump({"events": events, "zones": zones}, sys.stdout, ensure_ascii=False)
