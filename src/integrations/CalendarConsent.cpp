// SPDX-License-Identifier: MIT
#include "integrations/CalendarConsent.h"

#include "Utilities/UserDefaults.h"

namespace CalendarConsentStore {

namespace {
const QString kGranted = QStringLiteral("granted");
const QString kDenied = QStringLiteral("denied");
} // namespace

CalendarConsent read()
{
    const QString value = UserDefaults::open()->value(QLatin1String(kKey)).toString();
    if (value == kGranted)
        return CalendarConsent::Granted;
    if (value == kDenied)
        return CalendarConsent::Denied;
    return CalendarConsent::NotAsked;
}

void write(CalendarConsent consent)
{
    auto settings = UserDefaults::open();
    switch (consent) {
    case CalendarConsent::NotAsked:
        settings->remove(QLatin1String(kKey));
        break;
    case CalendarConsent::Denied:
        settings->setValue(QLatin1String(kKey), kDenied);
        break;
    case CalendarConsent::Granted:
        settings->setValue(QLatin1String(kKey), kGranted);
        break;
    }
    settings->sync();
}

} // namespace CalendarConsentStore
