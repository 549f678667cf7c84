// SPDX-License-Identifier: MIT
#include "DashboardCommands.h"

#include "DashboardSheets.h"
#include "DashboardViewModel.h"
#include "ScopedRecordLists.h"
#include "live/InterviewCoordinator.h"
#include "model/Interview.h"
#include "model/JobPosting.h"
#include "Utilities/Localization.h"

#include <QPointer>

namespace {

using SelectionKind = SidebarSelection::Kind;

// Builds one entry from literals and localized text. The id and icon are decoded as Latin-1, so
// they have to stay plain ASCII literals, while title and subtitle arrive as QString because they
// may hold Cyrillic. The by-value parameters are moved on, so a temporary passed by the caller is
// not copied again.
DashboardCommand paletteCommand(const char *id, QString title, QString subtitle, const char *icon, QStringList keywords,
                         std::function<void()> action)
{
    // The values are matched by position, so this order has to follow the members of
    // DashboardCommand. Title and subtitle are both QString: swapping them would still compile and
    // show the texts in the wrong places.
    return {QString::fromLatin1(id), std::move(title), std::move(subtitle), QString::fromLatin1(icon), std::move(keywords),
            std::move(action)};
}

} // namespace

// Builds a snapshot. Conditions, titles and the list of roles are read once, during this call, so
// a change of selection, language or roles shows only in a list built afterwards. The commands
// come in a fixed order: the up to three conditional ones, the nine that are always there, then
// the roles. That makes at least 9 entries and at most 3 + 9 + 8 = 20.
QList<DashboardCommand> dashboardCommands(DashboardViewModel &dashboard)
{
    // The actions may run after the workspace is gone (a closing window): they check.
    const QPointer<DashboardViewModel> d(&dashboard);
    // Makes actions for destinations that need no record, hence the empty identifier in the
    // selection. The returned lambda holds its own copies of the guarded pointer and the kind, so
    // it stays valid after this function and its locals are gone.
    const auto select = [d](SelectionKind kind) {
        return [d, kind] {
            if (d)
                d->jump(SidebarSelection{kind, {}});
        };
    };
    // Makes actions that open a sheet without naming a record. It suits sheets that can start with
    // none, such as a new folder, or adding a candidate, where the role is optional. A sheet that
    // must have a record needs its identifier passed along, which is why the export command below
    // writes its own action.
    const auto sheet = [d](WorkspaceNavigation::Sheet sheet) {
        return [d, sheet] {
            if (d)
                d->navigation()->openSheet(sheet);
        };
    };

    QList<DashboardCommand> commands;
    // Tested only while the list is built. The action itself does not ask the coordinator again,
    // so a command chosen after the interview has ended still jumps to that destination.
    if (dashboard.coordinator().isActive()) {
        commands << paletteCommand("active-interview",
                            localizeText(QStringLiteral("Jump to Active Interview"),
                                         QStringLiteral("Перейти к активному собеседованию")),
                            localizeText(QStringLiteral("Open live interview workspace"),
                                         QStringLiteral("Открыть рабочее пространство живого собеседования")),
                            "dot.radiowaves.left.and.right", {"live", "active", "interview"},
                            select(SelectionKind::ActiveInterview));
    }
    // The finished interview on screen can be exported from here, as from its row's menu.
    if (const auto selection = dashboard.selection(); selection && selection->kind == SelectionKind::PastInterview) {
        // The selection holds only an identifier, which may no longer match a record. The lookup
        // then gives null and no export command is offered.
        if (Interview *interview = dashboard.lists().interview(selection->id)) {
            // The interview can be deleted between building the list and running the command. A
            // raw pointer captured by the action would then dangle, whereas this one turns null.
            const QPointer<Interview> shown(interview);
            commands << paletteCommand("export-interview",
                                localizeText(QStringLiteral("Export Interview…"), QStringLiteral("Экспортировать собеседование…")),
                                localizeText(QStringLiteral("Save it as a JSON, CSV or Markdown file"),
                                             QStringLiteral("Сохранить как файл JSON, CSV или Markdown")),
                                "square.and.arrow.up", {"export", "save", "file", "transcript", "csv", "json", "markdown"},
                                [d, shown] {
                                    // Both the workspace and the interview have to be alive still,
                                    // otherwise the command does nothing. The identifier is read
                                    // from the record only now, after that check.
                                    if (d && shown)
                                        d->navigation()->openSheet(WorkspaceNavigation::Sheet::ExportInterview,
                                                                   shown->persistentModelID().toString());
                                });
        }
    }
    // Applications from a mailbox or one pasted e-mail, where the app has an inbox service.
    if (dashboard.sheets()->canImportFromInbox()) {
        // The service is checked here for offering the command. The sheet's own row in the table
        // checks it once more when asked to open, which covers a service removed in between.
        commands << paletteCommand("import-candidates",
                            localizeText(QStringLiteral("Import Candidates…"), QStringLiteral("Импортировать кандидатов…")),
                            localizeText(QStringLiteral("From your mailbox or a pasted email"),
                                         QStringLiteral("Из почтового ящика или вставленного письма")),
                            "tray.and.arrow.down.fill", {"import", "inbox", "email", "mail", "gmail", "outlook"},
                            sheet(WorkspaceNavigation::Sheet::InboxImport));
    }
    // These are added whatever the state of the workspace. Each << appends to the same list, so
    // the order written here is the order of the entries.
    commands << paletteCommand("home", localizeText(QStringLiteral("Go to Home"), QStringLiteral("Перейти на главную")),
                        localizeText(QStringLiteral("Overview and activity"), QStringLiteral("Обзор и активность")),
                        "house.fill", {"dashboard", "overview", "home"}, select(SelectionKind::Home))
             << paletteCommand("review",
                        localizeText(QStringLiteral("Open Review Queue"), QStringLiteral("Открыть очередь проверки")),
                        localizeText(QStringLiteral("Candidates that need review"),
                                     QStringLiteral("Кандидаты, которых нужно проверить")),
                        "sparkle.magnifyingglass", {"review", "inbox", "queue"}, select(SelectionKind::Review))
             << paletteCommand("candidates",
                        localizeText(QStringLiteral("Open All Candidates"), QStringLiteral("Открыть всех кандидатов")),
                        localizeText(QStringLiteral("Global candidate list"), QStringLiteral("Общий список кандидатов")),
                        "person.2.badge.gearshape", {"candidates", "talent", "pool"}, select(SelectionKind::AllCandidates))
             << paletteCommand("interviews",
                        localizeText(QStringLiteral("Open All Interviews"), QStringLiteral("Открыть все собеседования")),
                        localizeText(QStringLiteral("Interview history and scheduled sessions"),
                                     QStringLiteral("История собеседований и запланированные встречи")),
                        "slider.horizontal.3", {"interviews", "sessions", "history"}, select(SelectionKind::AllInterviews))
             << paletteCommand("new-interview",
                        localizeText(QStringLiteral("Start New Interview"), QStringLiteral("Начать новое собеседование")),
                        localizeText(QStringLiteral("Open interview setup"),
                                     QStringLiteral("Открыть настройку собеседования")),
                        "play.fill", {"new", "start", "session"},
                        sheet(WorkspaceNavigation::Sheet::NewInterview))
             << paletteCommand("add-candidate",
                        localizeText(QStringLiteral("Add Candidate"), QStringLiteral("Добавить кандидата")),
                        localizeText(QStringLiteral("From a CV, by hand, or link an existing one"),
                                     QStringLiteral("Из резюме, вручную или привязать существующего")),
                        "person.badge.plus", {"candidate", "cv", "resume", "add"},
                        sheet(WorkspaceNavigation::Sheet::AddCandidate))
             << paletteCommand("new-job", localizeText(QStringLiteral("Create Job Posting"), QStringLiteral("Создать вакансию")),
                        localizeText(QStringLiteral("Add a new role to pipeline"),
                                     QStringLiteral("Добавить новую роль в воронку")),
                        "plus.circle.fill", {"job", "posting", "role", "pipeline"},
                        sheet(WorkspaceNavigation::Sheet::NewJobPosting))
             << paletteCommand("new-folder",
                        localizeText(QStringLiteral("Create Interview Folder"),
                                     QStringLiteral("Создать папку собеседований")),
                        localizeText(QStringLiteral("Organize interviews by project"),
                                     QStringLiteral("Организовать собеседования по проектам")),
                        "folder.badge.plus", {"folder", "organize", "interviews"},
                        sheet(WorkspaceNavigation::Sheet::NewFolder))
             << paletteCommand("new-org", localizeText(QStringLiteral("Create Organization"), QStringLiteral("Создать организацию")),
                        localizeText(QStringLiteral("Add a new workspace"),
                                     QStringLiteral("Добавить новое рабочее пространство")),
                        "building.2.fill", {"organization", "workspace", "team"},
                        sheet(WorkspaceNavigation::Sheet::NewOrganization));

    const QList<JobPosting *> postings = dashboard.lists().jobPostings();
    // Both bounds are needed: with 12 postings the loop stops after index 7, giving eight
    // commands; with 3 it stops after index 2; with none it adds nothing. The first ones in the
    // order of the list are taken, without sorting or filtering here.
    for (qsizetype i = 0; i < postings.size() && i < kPaletteJobPostings; ++i) {
        // Used only while the entry is being built. The action below must not capture this
        // pointer, since the posting may be deleted before the command runs.
        const JobPosting *posting = postings.at(i);
        // Serves twice: its text after "job-" keeps entries apart even when two roles share a
        // title, and the copy captured by the action names the role to open.
        const PersistentIdentifier id = posting->persistentModelID();
        // The role is opened by its identifier: one deleted meanwhile shows an empty column.
        commands << DashboardCommand{QStringLiteral("job-") + id.toString(),
                                     localizeText(QStringLiteral("Open ") + posting->title(),
                                                  QStringLiteral("Открыть ") + posting->title()),
                                     posting->department().value_or(QString()),
                                     QStringLiteral("briefcase.fill"),
                                     {QStringLiteral("pipeline"), QStringLiteral("job"), posting->title()},
                                     [d, id] {
                                         if (d)
                                             d->navigate(SidebarSelection{SelectionKind::JobPosting, id});
                                     }};
    }
    return commands;
}
