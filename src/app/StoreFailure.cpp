// SPDX-License-Identifier: MIT
#include "app/StoreFailure.h"

#include "Utilities/Localization.h"

namespace StoreFailure {

// Each kind with advice of its own returns from the switch; whatever leaves it gets the general
// sentence at the end. There is no default label, so a compiler that checks enum switches can
// point out a kind added later.
QString hint(StoreError::Kind kind)
{
    switch (kind) {
    case StoreError::Kind::Busy:
        return localizeText(
            QStringLiteral("Another program, or another copy of VELQ, is holding your data locked. Close it and start VELQ again."),
            QStringLiteral("Другая программа или другая копия VELQ держит ваши данные заблокированными. Закройте её и запустите VELQ снова."));
    case StoreError::Kind::Unavailable:
        return localizeText(
            QStringLiteral("The data folder cannot be used. Check that it can be created, that it is a real folder of yours "
                           "rather than a link, and that the disk has room."),
            QStringLiteral("Папку с данными нельзя использовать. Проверьте, что её можно создать, что это ваша настоящая "
                           "папка, а не ссылка, и что на диске есть место."));
    case StoreError::Kind::Unusable:
        return localizeText(QStringLiteral("The data file cannot be read, and a new one could not be made beside it."),
                            QStringLiteral("Файл данных не читается, и рядом с ним не удалось создать новый."));
    // Has no more specific advice to give, so it falls to the general sentence below.
    case StoreError::Kind::Failed:
        break;
    }
    return localizeText(QStringLiteral("The data could not be opened."), QStringLiteral("Не удалось открыть данные."));
}

// The texts are built before the event loop starts, and the temporary holding them lives until the
// call returns, so the window's loop runs while they are still valid.
int showUntilQuit(const StoreError &error)
{
    return LaunchFailure::showUntilQuit(texts(error));
}

LaunchFailure::Texts texts(const StoreError &error)
{
    // The values fill Texts by position: heading, hint, reassurance, reason. All four are strings,
    // so a swapped pair would still compile and show under the wrong role. Only the hint and the
    // reason vary with the error: Busy, for instance, puts the locked-data advice second and the
    // error's own description, untranslated, last.
    return {localizeText(QStringLiteral("VELQ cannot open your data"), QStringLiteral("VELQ не может открыть ваши данные")),
            hint(error.kind()),
            localizeText(QStringLiteral("Nothing has been deleted. Start VELQ again once the problem is solved."),
                         QStringLiteral("Ничего не удалено. Запустите VELQ снова, когда проблема будет решена.")),
            error.description()};
}

} // namespace StoreFailure
