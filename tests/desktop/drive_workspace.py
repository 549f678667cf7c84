#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Works the real app through a recruiter's day around the interviews, as a user does: with
the mouse and the keyboard (xdotool) on the controls the accessibility tree names. Run by
workspace_under_xvfb.sh on the desktop of desktop_session.sh, with the calendar service.

The road starts with the interview road's own interview (drive_interview.py's steps, up to
its analysis), then: candidates, review, the pipeline, the inbox, mail and hand-off, a
reschedule, export and backup, a language switch, deleting all data and a second launch.
Each step is checked on the app's SQLite file or on the file it wrote, with a standard tool.

Each step saves a screenshot (desktop-workspace-NN-<step>-<language shown>.png; after the run's
switch to Russian, the English run's shots end in -ru-in-en-run). A step that fails
prints "STEP <name>: NOT DONE" with the reason, keeps a -FAILED screenshot and the names the
accessibility tree showed; the road goes on with the next step where the app still runs, and
the run fails.
"""
import argparse
import csv
import json
import os
import re
import subprocess
import sys
import time

import pyatspi

import drive_interview as road
from drive_interview import PATIENCE, Desktop, StepFailed

TEXTS = {
    # the workspace's navigation
    "home": ("Home", "Главная"),
    "review": ("Review", "Проверка"),
    "candidates": ("Candidates", "Кандидаты"),
    "role": ("Backend Engineer", "Backend Engineer"),
    "other_role_title": ("Data Engineer", "Data Engineer"),
    # the add-candidate sheet
    "add_candidate": ("Add Candidate", "Добавить кандидата"),
    "search_roles": ("Search roles", "Поиск ролей"),
    "add_manually": ("Add manually", "Добавить вручную"),
    "candidate_name": ("Candidate Name", "Имя кандидата"),
    "profile_link": ("Profile link", "Ссылка на профиль"),
    "add_link": ("Add link", "Добавить ссылку"),
    "remove_link": ("Remove link", "Убрать ссылку"),
    "scoring": ("Scoring match…", "Считаем совпадение…"),
    # the review queue and the candidate list
    "screen": ("Screen", "Скрининг"),
    "skip": ("Skip", "Пропустить"),
    "search_candidates": ("Search candidates", "Поиск кандидатов"),
    "sort": ("Sort", "Сортировка"),
    "view_details": ("View Details", "Открыть карточку"),
    "add_to_compare": ("Add to Compare", "Добавить в сравнение"),
    "compare": ("Compare (", "Сравнить ("),
    "offered": ("Offered", "Оффер"),
    "close": ("Close", "Закрыть"),
    # the pipeline
    "move_to_role": ("Move to Role", "Перенести в роль"),
    "delete_candidate": ("Delete Candidate", "Удалить кандидата"),
    "delete": ("Delete", "Удалить"),
    # export, backup and settings
    "export_interview": ("Export Interview", "Экспорт собеседования"),
    "export": ("Export", "Экспортировать"),
    "save": ("Save", "Сохранить"),
    "settings": ("Settings", "Настройки"),
    "tab_data": ("Data", "Данные"),
    "tab_preferences": ("Preferences", "Настройки"),
    "export_all": ("Export All Data...", "Экспортировать все данные..."),
    "language": ("Language", "Язык"),
    "restart_now": ("Restart Now", "Перезапустить сейчас"),
    "clear_all": ("Clear All Data", "Удалить все данные"),
    "delete_all_data": ("Delete All Data", "Удалить все данные"),
    # names the manual candidate and the workspace's files carry
    "manual_name": ("Alan Turing", "Алан Тьюринг"),
    "candidates_count": ("%d candidates", "Кандидатов: %d"),
    "sort_name": ("Name A–Z", "Имя А-Я"),
    "search_query": ("knows PostgreSQL", "знает PostgreSQL"),
    "found_matches": ("Found ", "Найдено совпадений"),
    "clear_search": ("Clear search", "Очистить поиск"),
    "comparison": ("Candidate Comparison", "Сравнение кандидатов"),
    "pipeline_funnel": ("Pipeline Funnel", "Воронка найма"),
    "status_new": ("New", "Новый"),
    "status_screening": ("Screening", "Скрининг"),
    "status_interviewed": ("Interviewed", "Прошёл собеседование"),
    "status_offered": ("Offered", "Оффер"),
    "status_rejected": ("Rejected", "Отказ"),
    "import_email": ("Import Email", "Импорт письма"),
    "import_application_email": ("Import application email", "Импорт письма с откликом"),
    "import_candidates": ("Import Candidates", "Импорт кандидатов"),
    "connect": ("Connect", "Подключить"),
    "connected": ("Connected", "Подключено"),
    "disconnect": ("Disconnect", "Отключить"),
    "import_latest": ("Import Latest", "Импортировать последнее"),
    # The inbox service's counts line stays English in both languages.
    "imported_line": ("imported 1", "imported 1"),
    "paste_email": ("Paste Email", "Вставить письмо"),
    "paste_from": ("From (e.g. Jane Doe <jane@example.com>)", "От кого (например, Jane Doe <jane@example.com>)"),
    "paste_subject": ("Subject", "Тема"),
    "paste_body": ("Email body", "Текст письма"),
    "analyze": ("Analyze", "Проанализировать"),
    "parsed_preview": ("Parsed Preview", "Предпросмотр разбора"),
    "import": ("Import", "Импортировать"),
    "send_email": ("Send Email", "Отправить письмо"),
    "compose_email": ("Compose Email", "Составить письмо"),
    "recipient": ("Recipient", "Получатель"),
    "intent_invite": ("Interview Invite", "Приглашение на собеседование"),
    "subject": ("Subject", "Тема"),
    "body": ("Body", "Текст"),
    "open_in_mail": ("Open in Mail", "Открыть в Почте"),
    "format": ("Format", "Формат"),
    "must_have": ("Must-Have Skills", "Обязательные навыки"),
    "percent_score": ("% ", "% "),
    "edit_organization": ("Edit Organization", "Изменить организацию"),
    "member_name": ("Member name", "Имя участника"),
    "member_email": ("Email (optional)", "Email (необязательно)"),
    "hand_off": ("Hand Off", "Передать"),
    "hand_off_to": ("Hand Off to %s", "Передать: %s"),
    "coming_up": ("Coming Up", "Скоро"),
    "scheduled_candidate": ("Marie Curie", "Мария Кюри"),
    "enable_calendar": ("Enable Calendar-aware slots", "Включить слоты с учётом календаря"),
    "calendar_consent": ("Allow VELQ to use your calendar?", "Разрешить VELQ доступ к календарю?"),
    "allow": ("Allow", "Разрешить"),
    "finding_slots": ("Analyzing interview history and availability…", "Анализируем историю интервью и доступность…"),
    "reschedule": ("Reschedule", "Перенести"),
    "reschedule_interview": ("Reschedule Interview", "Перенести собеседование"),
    "confidence": ("confidence", "уверенность"),
    "calendar_switch": ("Add/Update calendar event", "Добавить или обновить событие в календаре"),
    "confirm": ("Confirm", "Подтвердить"),
    "delete_all_question": ("Delete All Data?", "Удалить все данные?"),
    "absolutely_sure": ("Are you absolutely sure?", "Вы уверены?"),
    "profile_url": ("https://github.com/aturing", "https://github.com/aturing"),
}


class Adopted:
    """A process this driver did not start (a relaunched app), watched by its id as a
    subprocess.Popen is. Its exit status is its parent's to read, so a failing end shows only
    in its log: the sanitizers' reports go to the log the first instance was given."""

    def __init__(self, pid):
        self.pid = pid
        self.returncode = None

    def poll(self):
        try:
            with open(f"/proc/{self.pid}/stat") as f:
                state = f.read().rsplit(")", 1)[1].split()[0]
        except OSError:
            state = "gone"
        if state in ("Z", "X", "gone"):
            self.returncode = 0
        return self.returncode

    def wait(self, timeout=None):
        deadline = None if timeout is None else time.monotonic() + timeout
        while self.poll() is None:
            if deadline is not None and time.monotonic() > deadline:
                raise subprocess.TimeoutExpired(str(self.pid), timeout)
            time.sleep(0.2)
        return self.returncode

    def terminate(self):
        try:
            os.kill(self.pid, 15)
        except OSError:
            pass

    def kill(self):
        try:
            os.kill(self.pid, 9)
        except OSError:
            pass


class Workspace(Desktop):
    def __init__(self, args):
        super().__init__(args, prefix="desktop-workspace")
        self.failed = []

    def t(self, key):
        english, russian = TEXTS[key] if key in TEXTS else road.TEXTS[key]
        return russian if self.russian else english

    def expect_no_english(self, keys):
        if not self.russian:
            return
        shown = set(self.names())
        for key in keys:
            english, russian = TEXTS[key] if key in TEXTS else road.TEXTS[key]
            if english != russian and english in shown:
                raise StepFailed(f"{english!r} shows in English in the Russian run")

    def wait_sql(self, query, expected, timeout=30.0):
        """Waits until @query gives @expected (a string, or a function of the answer)."""
        check = expected if callable(expected) else (lambda out: out == expected)
        deadline = time.monotonic() + timeout * PATIENCE
        while True:
            out = self.sql(query)
            if check(out):
                return out
            if time.monotonic() > deadline:
                raise StepFailed(f"{query} gives {out!r}, expected {expected if not callable(expected) else 'otherwise'}")
            time.sleep(0.3)

    def write_sql(self, statement):
        """Writes into the store with sqlite3, as a user's tool does (the app closed)."""
        out = subprocess.run(["sqlite3", self.args.store, statement], capture_output=True, text=True, timeout=30)
        if out.returncode != 0:
            raise StepFailed(f"sqlite3 failed: {out.stderr.strip()}")

    def go(self, key):
        """Picks a destination in the sidebar (its row's name may carry a count: "Review, 2")."""
        self.click(self.sidebar_row(lambda name, title=self.t(key): name == title or name.startswith(title + ", ")))

    def sidebar_row(self, matches, timeout=30.0):
        deadline = time.monotonic() + timeout * PATIENCE
        while True:
            for node in self.nodes():
                try:
                    if node.getRole() == pyatspi.ROLE_LIST_ITEM and matches(node.name or ""):
                        return node
                except Exception:
                    continue
            if time.monotonic() > deadline:
                raise StepFailed("no such row in the sidebar")
            time.sleep(0.3)

    def press(self, key_or_name, **kw):
        name = self.t(key_or_name) if key_or_name in TEXTS or key_or_name in road.TEXTS else key_or_name
        self.click(self.find(name, **kw))

    def adopt_relaunched(self, old_pid):
        """The instance a relaunch started in place of the one that ended: the app's only
        other process on the accessibility bus, run from the same program."""
        program = os.path.realpath(self.args.app)
        deadline = time.monotonic() + 90 * PATIENCE
        while True:
            found = set()
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                try:
                    pid = desktop.getChildAtIndex(i).get_process_id()
                    if pid != old_pid and os.path.realpath(f"/proc/{pid}/exe") == program:
                        found.add(pid)
                except Exception:
                    continue
            if len(found) > 1:
                raise StepFailed(f"more than one new instance came up: {sorted(found)}")
            if found:
                self.app = Adopted(found.pop())
                return
            if time.monotonic() > deadline:
                raise StepFailed("no new instance came up after the relaunch")
            time.sleep(0.5)

    def click(self, node):
        # The accessibility tree can make a control's node anew between finding and using it
        # (the old one then answers nothing): as a user looks again, the control is found
        # once more by its name and role, and the road fails only if it is really gone.
        try:
            name, role = node.name, node.getRole()
        except Exception:
            name, role = None, None
        try:
            super().click(node)
        except NotImplementedError:
            if name is None:
                raise StepFailed("a control went away before it could be clicked")
            try:
                again = self.find(name, role=role, timeout=10)
                super().click(again)
            except (NotImplementedError, StepFailed):
                raise StepFailed(f"{name!r} went away before it could be clicked")

    def right_click(self, node):
        """Opens @node's context menu with the mouse's right button."""
        x, y = self.center(node)
        if self.pointer() != (x, y):
            self.xdotool("mousemove", "--sync", str(x), str(y))
        time.sleep(0.15)
        self.xdotool("click", "3")
        time.sleep(0.3)

    def within(self, parent, name, timeout=20.0):
        """The first showing node named @name under @parent."""
        deadline = time.monotonic() + timeout * PATIENCE
        while True:
            stack = [parent]
            while stack:
                node = stack.pop()
                try:
                    if node.name == name and node is not parent:
                        return node
                    stack.extend(node.getChildAtIndex(i) for i in range(node.childCount))
                except Exception:
                    continue
            if time.monotonic() > deadline:
                raise StepFailed(f"nothing named {name!r} under {parent.name!r}")
            time.sleep(0.3)

    def escape_to_home(self):
        """After a failed step: closes what is open and goes home, as a user starts over."""
        for _ in range(3):
            try:
                self.key("Escape")
            except Exception:
                pass
        try:
            self.go("home")
        except Exception:
            pass


# --- the interview the road starts from ------------------------------------------------------

def interview(d):
    """The interview road's own interview, up to its analysis: a user, a role, a candidate
    from a résumé and a finished interview with a transcript."""
    road.sign_in(d)
    road.set_up(d)
    road.acknowledge_consent(d)
    road.pass_tour(d)
    if road.create_role(d):
        raise StepFailed("the new-role sheet is missing")
    road.new_interview(d)
    road.start_interview(d)
    road.stop_interview(d)
    d.press("close", timeout=10) if d.maybe_find(d.t("close"), timeout=2) else None
    counts = {t: d.sql(f'SELECT COUNT(*) FROM "{t}"') for t in ("Candidate", "Interview", "JobPosting")}
    if counts != {"Candidate": "1", "Interview": "1", "JobPosting": "1"}:
        raise StepFailed(f"after the interview the store holds {counts}")


# --- 1: candidates in ---------------------------------------------------------------------------

def add_candidates(d):
    # A role with must-have skills, which a résumé is scored against.
    new_role(d, d.t("other_role_title"), ["Kafka", "Go"])
    d.go("home")
    d.click(d.find(d.t("add_candidate"), role=pyatspi.ROLE_PUSH_BUTTON, topmost=True, timeout=30))
    drop = d.find(d.t("choose_cv"), role=pyatspi.ROLE_PUSH_BUTTON, topmost=True)
    # The role first, so that the résumé is scored against it once analysed.
    d.fill(d.find(d.t("search_roles"), topmost=True), "Data")
    d.click(d.find(d.t("other_role_title"), topmost=True, timeout=20))
    if d.russian:
        # As in the interview road, one language takes the file chooser, the other the drag.
        d.click(drop)
        d.find(d.t("chooser_open"), timeout=20)
        d.key("ctrl+l")
        d.type(d.args.resume)
        d.key("Return")
        d.find(d.t("resume_analyzed"), timeout=60)
    else:
        source = d.drag_file(d.args.resume, drop)
        try:
            d.find(d.t("resume_analyzed"), timeout=60)
        finally:
            d.end_drag(source)
    # The score against the role's skills: "<n>% <recommendation>".
    deadline = time.monotonic() + 60 * PATIENCE
    while not any(re.match(r"^\d+% ", name) for name in d.names()):
        if time.monotonic() > deadline:
            raise StepFailed("the résumé was not scored against the role")
        time.sleep(0.3)
    d.expect_no_english(["add_candidate", "resume_analyzed", "search_roles"])
    d.screenshot("1-add-candidate-resume")
    save = d.find(d.t("add_candidate"), role=pyatspi.ROLE_PUSH_BUTTON, topmost=True)
    d.click(save)
    d.wait_sql('SELECT COUNT(*) FROM "Candidate" c JOIN "JobPosting" j ON c."jobPosting" = j."id" WHERE c."matchScore" IS NOT NULL '
               f'AND j."title" = \'{d.t("other_role_title")}\' AND LENGTH(c."resumeText") > 0', "1")
    d.gone(d.t("choose_cv"), timeout=20)

    # The second by hand, with a profile link.
    d.click(d.find(d.t("add_candidate"), role=pyatspi.ROLE_PUSH_BUTTON, topmost=True, timeout=30))
    d.fill(d.find(d.t("search_roles"), topmost=True), "Data")
    d.click(d.find(d.t("other_role_title"), topmost=True, timeout=20))
    d.press("add_manually", topmost=True)
    d.fill(d.find(d.t("candidate_name"), topmost=True), d.t("manual_name"))
    d.fill(d.find(d.t("profile_link"), topmost=True), d.t("profile_url"))
    d.key("Return")  # the field adds its link on Return
    d.find(d.t("remove_link"), exact=False, topmost=True, timeout=20)
    d.expect_no_english(["add_manually", "candidate_name", "profile_link"])
    d.screenshot("1-add-candidate-manual")
    d.click(d.find(d.t("add_candidate"), role=pyatspi.ROLE_PUSH_BUTTON, topmost=True))
    name = d.t("manual_name")
    d.wait_sql(f'SELECT COUNT(*) FROM "Candidate" WHERE "name" = \'{name}\' AND '
               f'("portfolioURL" = \'{d.t("profile_url")}\' OR "linkedInURL" = \'{d.t("profile_url")}\')', "1")
    d.gone(d.t("choose_cv"), timeout=20)
    d.wait_sql('SELECT COUNT(*) FROM "Candidate"', "3")


# --- 2: review and the candidate list ----------------------------------------------------------

def statuses(d):
    return d.sql('SELECT "status", COUNT(*) FROM "Candidate" GROUP BY "status" ORDER BY "status"')


def review_and_list(d):
    d.go("review")
    d.find(d.t("screen"), timeout=30)
    d.expect_no_english(["review", "screen", "skip"])
    d.screenshot("2-review-queue")
    new_before = int(d.sql('SELECT COUNT(*) FROM "Candidate" WHERE "status" = \'new\''))
    if new_before < 2:
        raise StepFailed(f"the review queue needs two new candidates; the store has {statuses(d)}")
    d.click(d.find(d.t("screen"), role=pyatspi.ROLE_PUSH_BUTTON))
    d.wait_sql('SELECT COUNT(*) FROM "Candidate" WHERE "status" = \'screening\'', "1")
    d.click(d.find(d.t("skip"), role=pyatspi.ROLE_PUSH_BUTTON))
    d.wait_sql('SELECT COUNT(*) FROM "Candidate" WHERE "status" = \'rejected\'', "1")
    d.wait_sql('SELECT COUNT(*) FROM "CandidateTimelineEvent" WHERE "kindRaw" LIKE \'%tatus%\'',
               lambda out: int(out) >= 2)

    # The candidate list: a status chip, an order, a plain-language search through the model.
    d.go("candidates")
    d.find(d.t("search_candidates"), timeout=30)
    total = int(d.sql('SELECT COUNT(*) FROM "Candidate"'))
    d.find(d.t("candidates_count") % total, timeout=20)
    d.click(d.find(d.t("sort"), role=pyatspi.ROLE_PUSH_BUTTON))
    d.click(d.find(d.t("sort_name"), exact=False, timeout=20))
    names = sorted(d.sql('SELECT "name" FROM "Candidate"').splitlines())
    first = d.find(names[0] + ", ", exact=False, role=pyatspi.ROLE_LIST_ITEM, timeout=20)
    d.screenshot("2-candidates-sorted")
    d.fill(d.find(d.t("search_candidates")), d.t("search_query"))
    d.key("Return")
    d.find(d.t("found_matches"), exact=False, timeout=60)
    d.expect_no_english(["search_candidates", "sort"])
    d.screenshot("2-candidates-search")
    d.click(d.find(d.t("clear_search")))
    d.gone(d.t("found_matches"), timeout=30, exact=False)

    # The detail sheet: the status goes to Offered (a timeline event; the role's calibration
    # learns from it).
    target = d.sql('SELECT "name" FROM "Candidate" WHERE "status" = \'screening\'')
    d.click(d.find(target + ", ", exact=False, role=pyatspi.ROLE_LIST_ITEM, timeout=20))
    d.click(d.find(d.t("offered"), role=pyatspi.ROLE_RADIO_BUTTON, timeout=30))
    d.wait_sql(f'SELECT "status" FROM "Candidate" WHERE "name" = \'{target}\'', "offered")
    d.wait_sql('SELECT COUNT(*) FROM "CandidateTimelineEvent" e JOIN "Candidate" c ON e."candidate" = c."id" '
               f'WHERE c."name" = \'{target}\' AND e."title" LIKE \'%{d.t("offered")}%\'', lambda out: int(out) >= 1)
    d.wait_sql('SELECT COUNT(*) FROM "JobPosting" WHERE "calibrationData" IS NOT NULL', lambda out: int(out) >= 1)
    d.expect_no_english(["offered"])
    d.screenshot("2-candidate-offered")
    d.key("Escape")

    # Two candidates of the role side by side.
    rows = [n for n in d.sql('SELECT "name" FROM "Candidate" WHERE "jobPosting" IS NOT NULL ORDER BY "id"').splitlines()]
    for name in rows[:2]:
        row = d.find(name + ", ", exact=False, role=pyatspi.ROLE_LIST_ITEM, timeout=20)
        d.right_click(row)
        d.click(d.find(d.t("add_to_compare"), timeout=20))
    d.click(d.find(d.t("compare"), exact=False, role=pyatspi.ROLE_PUSH_BUTTON, timeout=20))
    d.find(d.t("comparison"), timeout=30)
    d.expect_no_english(["comparison"])
    d.screenshot("2-comparison")
    d.key("Escape")


# --- 3: the pipeline ----------------------------------------------------------------------------

def new_role(d, title, skills=()):
    d.click(d.find(d.t("add_role"), role=pyatspi.ROLE_PUSH_BUTTON))
    d.fill(d.find(d.t("job_title"), timeout=20), title)
    for skill in skills:
        d.fill(d.find(d.t("must_have"), role=pyatspi.ROLE_TEXT), skill)
        d.key("Return")
        d.find(skill, topmost=True, timeout=20)
    d.click(d.find(d.t("create_role"), role=pyatspi.ROLE_PUSH_BUTTON))
    d.wait_sql(f'SELECT COUNT(*) FROM "JobPosting" WHERE "title" = \'{title}\'', "1")


def pipeline(d):
    page = d.t("other_role_title")
    d.click(d.sidebar_row(lambda name: name == page))
    role = page
    d.find("Candidates: ", exact=False, timeout=30)
    in_role = d.sql(f'SELECT COUNT(*) FROM "Candidate" c JOIN "JobPosting" j ON c."jobPosting" = j."id" WHERE j."title" = \'{role}\'')
    d.find(f"Candidates: {in_role}", timeout=20)
    by_status = d.sql('SELECT c."status", COUNT(*) FROM "Candidate" c JOIN "JobPosting" j ON c."jobPosting" = j."id" '
                      f'WHERE j."title" = \'{role}\' GROUP BY c."status"')
    for line in by_status.splitlines():
        status, count = line.split("|")
        d.find(f"{d.t('status_' + status)}: {count}", timeout=20)
    d.expect_no_english(["pipeline_funnel"])
    d.screenshot("3-pipeline")

    # Moved to the other role, the candidate loses the old role's score.
    moved = d.sql(f'SELECT c."name" FROM "Candidate" c JOIN "JobPosting" j ON c."jobPosting" = j."id" '
                  f'WHERE j."title" = \'{role}\' AND c."matchScore" IS NOT NULL ORDER BY c."id" DESC LIMIT 1')
    row = d.find(moved + ", ", exact=False, role=pyatspi.ROLE_PUSH_BUTTON, timeout=20)
    d.right_click(row)
    d.click(d.find(d.t("move_to_role"), timeout=20))
    d.click(d.find(d.t("role"), role=pyatspi.ROLE_MENU_ITEM, timeout=20))
    d.wait_sql(f'SELECT j."title" || \'/\' || IFNULL(c."matchScore", \'none\') FROM "Candidate" c '
               f'JOIN "JobPosting" j ON c."jobPosting" = j."id" WHERE c."name" = \'{moved}\' ORDER BY c."id" DESC LIMIT 1',
               f'{d.t("role")}/none')

    # One deleted, after its confirmation.
    before = int(d.sql('SELECT COUNT(*) FROM "Candidate"'))
    victim = d.sql(f'SELECT c."name" FROM "Candidate" c JOIN "JobPosting" j ON c."jobPosting" = j."id" '
                   f'WHERE j."title" = \'{role}\' ORDER BY c."id" DESC LIMIT 1')
    row = d.find(victim + ", ", exact=False, role=pyatspi.ROLE_PUSH_BUTTON, timeout=20)
    d.right_click(row)
    d.click(d.find(d.t("delete_candidate"), role=pyatspi.ROLE_MENU_ITEM, timeout=20))
    d.find(d.t("delete_candidate") + "?", timeout=20)
    d.expect_no_english(["delete", "delete_candidate"])
    d.screenshot("3-pipeline-delete")
    d.click(d.find(d.t("delete"), role=pyatspi.ROLE_PUSH_BUTTON, topmost=True))
    d.wait_sql('SELECT COUNT(*) FROM "Candidate"', str(before - 1))


# --- 4: the inbox -----------------------------------------------------------------------------

def inbox(d):
    d.go("review")
    # The queue's header has the button; an empty queue shows its own.
    d.click(d.find((d.t("import_email"), d.t("import_application_email")), timeout=30))
    d.find(d.t("import_candidates"), timeout=20)
    d.click(d.find(d.t("connect") + " Gmail", role=pyatspi.ROLE_PUSH_BUTTON, timeout=20))
    # Chromium follows Google's consent page back to the app's listener.
    d.find(d.t("disconnect") + " Gmail", timeout=90)
    d.screenshot("4-inbox-connected")
    before = int(d.sql('SELECT COUNT(*) FROM "Candidate"'))
    d.click(d.find(d.t("import_latest"), role=pyatspi.ROLE_PUSH_BUTTON))
    d.wait_sql('SELECT COUNT(*) FROM "Candidate" WHERE "email" = \'ada.lovelace@example.com\' AND "jobPosting" IS NOT NULL', "1",
               timeout=90)
    d.find(d.t("imported_line"), exact=False, timeout=30)
    d.expect_no_english(["import_candidates", "import_latest", "disconnect"])
    d.screenshot("4-inbox-imported")

    # A pasted application e-mail, analysed and imported.
    d.click(d.find(d.t("paste_email"), timeout=20))
    d.fill(d.find(d.t("paste_from"), timeout=20), "Grace Kim <grace.kim@example.com>")
    d.fill(d.find(d.t("paste_subject")), "Application for Backend Engineer")
    d.fill(d.find(d.t("paste_body")), "Hello, I would like to apply. I have five years with Go and Kafka. Name: Grace Kim")
    d.click(d.find(d.t("analyze"), role=pyatspi.ROLE_PUSH_BUTTON))
    d.find(d.t("parsed_preview"), timeout=60)
    d.expect_no_english(["analyze", "parsed_preview", "paste_email"])
    d.screenshot("4-inbox-paste")
    d.click(d.find(d.t("import"), role=pyatspi.ROLE_PUSH_BUTTON))
    d.wait_sql('SELECT COUNT(*) FROM "Candidate" WHERE "email" = \'grace.kim@example.com\'', "1", timeout=60)
    if int(d.sql('SELECT COUNT(*) FROM "Candidate"')) != before + 2:
        raise StepFailed(f"the inbox added {int(d.sql('SELECT COUNT(*) FROM Candidate')) - before} candidates, not two")
    d.key("Escape")


# --- 5: mail and hand-off ----------------------------------------------------------------------

def mail_and_handoff(d):
    from urllib.parse import quote
    # The candidate the inbox brought in, with the address the e-mail goes to.
    found = d.sql('SELECT "name" || \'|\' || "email" FROM "Candidate" WHERE "email" = \'ada.lovelace@example.com\'')
    if not found:
        raise StepFailed("no candidate with an e-mail address to write to (the inbox step brings one in)")
    name, address = found.split("|", 1)
    d.go("home")
    d.click(d.find(d.t("send_email"), role=pyatspi.ROLE_PUSH_BUTTON, timeout=30))
    d.find(d.t("compose_email"), timeout=20)
    d.fill(d.find(d.t("recipient"), timeout=20), name.split()[0])
    d.click(d.find(name, role=pyatspi.ROLE_PUSH_BUTTON, topmost=True, timeout=20))
    # The kind of e-mail: its chip drafts at once for the candidate picked.
    d.click(d.find(d.t("intent_invite"), role=pyatspi.ROLE_RADIO_BUTTON, timeout=20))
    body_field = d.find(d.t("body"), role=pyatspi.ROLE_TEXT, timeout=20)
    # The draft is written while the run streams; Open in Mail takes it once the run is over.
    open_in_mail = d.find(d.t("open_in_mail"), role=pyatspi.ROLE_PUSH_BUTTON)
    deadline = time.monotonic() + 60 * PATIENCE
    while not (Desktop.contents(body_field).strip() and open_in_mail.getState().contains(pyatspi.STATE_ENABLED)):
        if time.monotonic() > deadline:
            raise StepFailed("the composer's draft never came to an end")
        time.sleep(0.3)
    subject = Desktop.contents(d.find(d.t("subject"), role=pyatspi.ROLE_TEXT))
    body = Desktop.contents(body_field)
    if not subject.strip():
        raise StepFailed("the draft has no subject")
    d.expect_no_english(["compose_email", "subject", "body", "open_in_mail", "intent_invite"])
    d.screenshot("5-composer")
    d.click(open_in_mail)
    deadline = time.monotonic() + 30 * PATIENCE
    while not os.path.exists(d.args.mail_record):
        if time.monotonic() > deadline:
            raise StepFailed("the mail application was never started")
        time.sleep(0.3)
    lines = open(d.args.mail_record, encoding="utf-8").read().splitlines()
    expected = (f"mailto:{address}?subject=" + quote(subject, safe="-._~")
                + "&body=" + quote(body, safe="-._~"))
    if lines != ["1", expected]:
        raise StepFailed(f"the mail application got {lines}, expected ['1', {expected!r}]")
    # Handed to the mail application, the composer closes itself.
    d.gone(d.t("compose_email"), timeout=20)

    # A teammate in the organization, then the candidate handed off to them.
    organization = d.sql('SELECT "name" FROM "Organization" LIMIT 1')
    # The active organization's own menu is its picker's context menu (the sidebar's, the first of its name).
    d.right_click(d.find(organization, role=pyatspi.ROLE_PUSH_BUTTON, timeout=20))
    d.click(d.find(d.t("edit_organization"), role=pyatspi.ROLE_MENU_ITEM, timeout=20))
    d.fill(d.find(d.t("member_name"), timeout=20), "Linus Lee")
    d.fill(d.find(d.t("member_email")), "linus.lee@example.com")
    d.key("Return")
    d.wait_sql('SELECT COUNT(*) FROM "TeamMember" WHERE "name" = \'Linus Lee\' AND "email" = \'linus.lee@example.com\'', "1")
    d.key("Escape")
    d.go("candidates")
    d.click(d.find(name + ", ", exact=False, role=pyatspi.ROLE_LIST_ITEM, timeout=30))
    d.click(d.find(d.t("hand_off"), role=pyatspi.ROLE_PUSH_BUTTON, timeout=30))
    d.click(d.find("Linus Lee, ", exact=False, role=pyatspi.ROLE_RADIO_BUTTON, timeout=30))
    hand_off = d.find(d.t("hand_off_to") % "Linus Lee", role=pyatspi.ROLE_PUSH_BUTTON, timeout=20)
    d.expect_no_english(["hand_off"])
    if d.russian and TEXTS["hand_off_to"][0] % "Linus Lee" in d.names():
        raise StepFailed("the hand-off button reads in English in the Russian run")
    d.screenshot("5-hand-off")
    d.click(hand_off)
    d.wait_sql(f'SELECT m."name" FROM "Candidate" c JOIN "TeamMember" m ON c."assignedTo" = m."id" WHERE c."name" = \'{name}\'',
               "Linus Lee")
    d.wait_sql('SELECT COUNT(*) FROM "CandidateTimelineEvent" e JOIN "Candidate" c ON e."candidate" = c."id" '
               f'WHERE c."name" = \'{name}\' AND e."kindRaw" = \'handedOff\'', "1")
    d.key("Escape")


# --- 6: a reschedule from the home screen -------------------------------------------------------

def calendar_events(d):
    """The UIDs and starts (seconds since the epoch) of the events in the private calendar's file."""
    path = os.path.join(os.environ["XDG_DATA_HOME"], "evolution", "calendar", "system", "calendar.ics")
    if not os.path.exists(path):
        return []
    from icalendar import Calendar
    calendar = Calendar.from_ical(open(path, "rb").read())
    return [(str(e.get("uid")), int(e.decoded("dtstart").timestamp())) for e in calendar.walk("VEVENT")]


WEEKDAYS = (("Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"), ("пн", "вт", "ср", "чт", "пт", "сб", "вс"))


def slot_of(d, name):
    """The weekday (0 Monday) and the local hour and minute a suggestion chip's name says:
    "Tue 10:00 AM, confidence 87 percent", "вт 10:00, уверенность 87 %"."""
    days = "|".join(WEEKDAYS[d.russian])
    m = re.match(rf"^({days}) (\d{{1,2}}):(\d{{2}})(?: (AM|PM))?, ", name)
    if not m:
        raise StepFailed(f"a suggested slot reads {name!r}")
    hour = int(m.group(2))
    if m.group(4):
        hour = hour % 12 + (12 if m.group(4) == "PM" else 0)
    return WEEKDAYS[d.russian].index(m.group(1)), hour, int(m.group(3))


def local_slot(milliseconds):
    t = time.localtime(milliseconds // 1000)
    return t.tm_wday, t.tm_hour, t.tm_min


def seed_upcoming_interview(d):
    """An interview booked for the day after tomorrow with no candidate in the workspace, as a
    booking from before the candidate was added leaves it: nothing in the app makes one, so it
    is written into the store while the app is closed, and the app is started again."""
    name = d.t("scheduled_candidate")
    d.quit()
    try:
        when = (int(time.time()) // 3600 + 48) * 3600 * 1000
        now = int(time.time() * 1000)
        # For the road's role, with the user, the organization and the speakers' names of the
        # road's own interview.
        d.write_sql(
            'INSERT INTO "Interview" ("title", "candidateName", "status", "preferredAudioModeRaw", "speakerNameSystem", '
            '"speakerNameMicrophone", "speakerNameUnknown", "isArchived", "createdAt", "updatedAt", "scheduledAt", '
            '"user", "organization", "jobPosting") '
            f'SELECT j."title", \'{name}\', \'pending\', \'system\', i."speakerNameSystem", i."speakerNameMicrophone", '
            f'i."speakerNameUnknown", 0, {now}, {now}, {when}, i."user", i."organization", j."id" '
            f'FROM "Interview" i, "JobPosting" j WHERE j."title" = \'{d.t("role")}\' ORDER BY i."id" LIMIT 1')
    finally:
        d.launch("after-seeding")
    d.find(d.t("workspace"), timeout=90)
    d.move_window("VELQ", 0, 0)
    booked = d.sql(f'SELECT COUNT(*) FROM "Interview" WHERE "candidateName" = \'{name}\' AND "candidate" IS NULL '
                   'AND "status" = \'pending\' AND "jobPosting" IS NOT NULL')
    if booked != "1":
        raise StepFailed(f"the store holds {booked} booked interviews for {name}")
    return name


def reveal(d, node):
    """Scrolls the screen under the pointer with the wheel until @node is whole in the window."""
    root = d.root()
    frames = [w for w in (root.getChildAtIndex(i) for i in range(root.childCount)) if w.getRole() == pyatspi.ROLE_FRAME]
    window = next((w for w in frames if w.name == "VELQ"), frames[0])
    for _ in range(40):
        x, y, w, h = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        frame = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if y >= frame[1] and y + h <= frame[1] + frame[3]:
            return
        d.xdotool("mousemove", "--sync", str(frame[0] + frame[2] // 2), str(frame[1] + frame[3] // 2))
        d.xdotool("click", "5" if y + h > frame[1] + frame[3] else "4")
        time.sleep(0.2)
    raise StepFailed(f"{node.name!r} could not be scrolled into view")


def reschedule(d):
    name = seed_upcoming_interview(d)
    d.go("home")
    d.find(d.t("coming_up"), exact=False, timeout=30)
    interview = f'"Interview" WHERE "candidateName" = \'{name}\''
    uid = None
    for attempt in (1, 2):
        row = d.find(name + ", ", exact=False, role=pyatspi.ROLE_LIST_ITEM, timeout=30)
        reveal(d, row)
        d.right_click(row)
        d.click(d.find(d.t("reschedule"), role=pyatspi.ROLE_MENU_ITEM, timeout=20))
        d.find(d.t("reschedule_interview"), timeout=20)
        # The calendar, once the user allows it: the event is written there, busy time avoided.
        enable = d.maybe_find(d.t("enable_calendar"), role=pyatspi.ROLE_PUSH_BUTTON, timeout=5) if attempt == 1 else None
        if enable is not None:
            d.click(enable)
            d.find(d.t("calendar_consent"), timeout=20)
            d.click(d.find(d.t("allow"), role=pyatspi.ROLE_PUSH_BUTTON, topmost=True, timeout=20))
            d.gone(d.t("calendar_consent"), timeout=20)
            d.gone(d.t("enable_calendar"), timeout=30)
            # The slots are found again, now around the calendar's busy time.
            d.gone(d.t("finding_slots"), timeout=60)
        before = d.sql(f'SELECT "scheduledAt" FROM {interview}')
        # A suggested slot other than the one the interview is at now.
        deadline = time.monotonic() + 60 * PATIENCE
        while True:
            chips = [n for n in d.nodes()
                     if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and d.t("confidence") in (n.name or "")]
            free = [n for n in chips if local_slot(int(before)) != slot_of(d, n.name)]
            if free:
                break
            if time.monotonic() > deadline:
                raise StepFailed(f"no suggested slot other than the booked one: {[n.name for n in chips]}")
            time.sleep(0.3)
        chip = free[0]
        slot = slot_of(d, chip.name)
        d.click(chip)
        switch = d.find(d.t("calendar_switch"), role=pyatspi.ROLE_CHECK_BOX, timeout=20)
        if not switch.getState().contains(pyatspi.STATE_ENABLED):
            raise StepFailed("the calendar event switch is off limits with the calendar allowed")
        if not switch.getState().contains(pyatspi.STATE_CHECKED):
            d.click(switch)
        confirm = d.find(d.t("confirm"), role=pyatspi.ROLE_PUSH_BUTTON, topmost=True)
        d.expect_no_english(["reschedule_interview", "calendar_switch", "confirm"])
        if d.russian and any(", confidence " in name for name in d.names()):
            raise StepFailed("the suggested slots are read out in English in the Russian run")
        d.screenshot(f"6-reschedule-{attempt}")
        d.click(confirm)
        d.gone(d.t("reschedule_interview"), timeout=30)
        # The interview at the slot picked, its event in the calendar at the same time.
        stored = d.wait_sql(f'SELECT "scheduledAt" || \'|\' || IFNULL("calendarEventIdentifier", \'\') FROM {interview}',
                            lambda out: out.split("|")[0] != before and out.split("|")[1] != "")
        at, event = stored.split("|")
        if local_slot(int(at)) != slot:
            raise StepFailed(f"the interview was moved to {time.ctime(int(at) // 1000)}, not to the slot picked ({chip.name})")
        if uid is not None and event != uid:
            raise StepFailed(f"the second reschedule made a new event {event} in place of moving {uid}")
        uid = event
        deadline = time.monotonic() + 30 * PATIENCE
        while calendar_events(d) != [(uid, int(at) // 1000)]:
            if time.monotonic() > deadline:
                raise StepFailed(f"the calendar holds {calendar_events(d)}, expected one event {uid} at {int(at) // 1000}")
            time.sleep(0.5)


# --- 7: export, backup, language ----------------------------------------------------------------

def file_name_field(d, suffix, timeout=20.0):
    """The save dialog's file name field: the text field holding the proposed name."""
    deadline = time.monotonic() + timeout * PATIENCE
    while True:
        for node in d.nodes():
            try:
                if node.getRole() == pyatspi.ROLE_TEXT and Desktop.contents(node).endswith(suffix):
                    return node
            except Exception:
                continue
        if time.monotonic() > deadline:
            raise StepFailed(f"the save dialog shows no file name ending in {suffix}")
        time.sleep(0.3)


def save_through_dialog(d, path):
    """The save dialog, by keys: Ctrl+L and the folder, then the file's name in its field."""
    folder, name = os.path.split(path)
    field = file_name_field(d, os.path.splitext(path)[1])
    d.key("ctrl+l")
    d.type(folder)
    d.key("Return")
    d.maybe_find(os.path.basename(folder), timeout=10)  # the folder shows in its path bar
    d.click(field)
    d.key("ctrl+a")
    d.type(name)
    # Return ends the name's editing, which the dialog takes as the file chosen (a folder
    # without files has none before); it does not accept the dialog: its Save button does,
    # once it is enabled.
    d.key("Return")
    d.click(enabled_button(d, d.t("save")))


def enabled_button(d, name, timeout=20.0):
    """The topmost push button named @name, once it is enabled."""
    deadline = time.monotonic() + timeout * PATIENCE
    while True:
        button = d.find(name, role=pyatspi.ROLE_PUSH_BUTTON, topmost=True, timeout=timeout)
        try:
            if button.getState().contains(pyatspi.STATE_ENABLED):
                return button
        except Exception:
            pass
        if time.monotonic() > deadline:
            raise StepFailed(f"{name!r} stayed disabled")
        time.sleep(0.3)


def find_control(d, name, roles, timeout=20.0):
    """The first showing node named @name in one of @roles."""
    deadline = time.monotonic() + timeout * PATIENCE
    while True:
        for node in d.nodes():
            try:
                if node.name == name and node.getRole() in roles:
                    return node
            except Exception:
                continue
        if time.monotonic() > deadline:
            raise StepFailed(f"no control named {name!r} showed within {timeout:.0f} s")
        time.sleep(0.3)


def run_instances(d):
    """The app's processes in this run's home (other runs may use the same program)."""
    program = os.path.realpath(d.args.app)
    home = ("HOME=" + os.environ["HOME"]).encode()
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            if os.path.realpath(f"/proc/{entry}/exe") != program:
                continue
            with open(f"/proc/{entry}/environ", "rb") as f:
                if home in f.read().split(b"\0"):
                    found.append(int(entry))
        except OSError:
            continue
    return sorted(found)


def wait_file(d, path, timeout=60.0):
    deadline = time.monotonic() + timeout * PATIENCE
    while not (os.path.exists(path) and os.path.getsize(path) > 0):
        if time.monotonic() > deadline:
            raise StepFailed(f"{path} was not written")
        time.sleep(0.3)
    # Written whole: the size stays put for a moment.
    size = -1
    while size != os.path.getsize(path):
        size = os.path.getsize(path)
        time.sleep(0.5)


def run_tool(*command):
    out = subprocess.run(command, capture_output=True, text=True, timeout=60)
    if out.returncode != 0:
        raise StepFailed(f"{command[0]} failed on the file: {out.stderr.strip() or out.stdout.strip()}")
    return out.stdout


def export_interview(d, label, path):
    d.click(d.find(d.t("export_interview"), role=pyatspi.ROLE_PUSH_BUTTON, timeout=30))
    d.find(d.t("format"), timeout=20)
    d.click(d.find(label, role=pyatspi.ROLE_RADIO_BUTTON, topmost=True))
    d.click(d.find(d.t("export"), role=pyatspi.ROLE_PUSH_BUTTON, topmost=True))
    save_through_dialog(d, path)
    wait_file(d, path)
    d.gone(d.t("format"), timeout=30)


def export_and_backup(d):
    candidate = d.sql('SELECT "candidateName" FROM "Interview" ORDER BY "id" LIMIT 1')
    # The finished interview in the sidebar's list: "<title>, <candidate>".
    d.click(d.sidebar_row(lambda name: name.endswith(", " + candidate)))
    d.find(d.t("analysis"), timeout=30)
    out = os.path.join(d.args.work, "exports")
    os.makedirs(out, exist_ok=True)
    segments = int(d.sql('SELECT COUNT(*) FROM "TranscriptSegment"'))

    path = os.path.join(out, "interview.json")
    export_interview(d, "JSON", path)
    shown = run_tool("jq", "-r", "[.candidateName, (.segments | length)] | @tsv", path)
    if shown.strip() != f"{candidate}\t{segments}":
        raise StepFailed(f"jq reads {shown.strip()!r} from the JSON export, expected {candidate!r} and {segments} segments")

    path = os.path.join(out, "interview.csv")
    export_interview(d, "CSV", path)
    with open(path, newline="", encoding="utf-8-sig") as f:
        rows = list(csv.reader(f))
    # Tables one after the other, apart by an empty row: the transcript first, then each
    # further one under a "# <title>" row; each table's rows as wide as its header.
    tables = [[]]
    for row in rows:
        if row:
            tables[-1].append(row)
        elif tables[-1]:
            tables.append([])
    transcript = tables[0]
    texts = d.sql('SELECT "text" FROM "TranscriptSegment" ORDER BY "startTime"').splitlines()
    if not transcript or "Text" not in transcript[0] \
            or [r[transcript[0].index("Text")] for r in transcript[1:]] != texts:
        raise StepFailed(f"the CSV export's transcript is {transcript}, the store's lines {texts}")
    for table in tables:
        body = table[1:] if table and table[0][0].startswith("# ") else table
        if not body or any(len(r) != len(body[0]) for r in body):
            raise StepFailed(f"a table of the CSV export has rows of widths {sorted(set(len(r) for r in body))}: {table[:2]}")

    path = os.path.join(out, "interview.md")
    export_interview(d, "Markdown", path)
    if candidate not in open(path, encoding="utf-8").read():
        raise StepFailed("the Markdown export does not name the candidate")

    path = os.path.join(out, "interview.pdf")
    export_interview(d, "PDF", path)
    run_tool("qpdf", "--check", path)
    if candidate not in run_tool("pdftotext", path, "-"):
        raise StepFailed("pdftotext does not find the candidate's name in the PDF report")
    d.screenshot("7-exported")

    # The workspace's backup, from the settings' Data tab.
    d.key("ctrl+comma")
    d.click(d.find(d.t("tab_data"), role=pyatspi.ROLE_PAGE_TAB, timeout=30))
    d.click(d.find(d.t("export_all"), role=pyatspi.ROLE_PUSH_BUTTON, timeout=20))
    path = os.path.join(out, "backup.json")
    save_through_dialog(d, path)
    wait_file(d, path)
    stored = int(d.sql('SELECT COUNT(*) FROM "Candidate"'))
    found = run_tool("jq", "-r", "[.user.email, (.candidates | length), (.interviews | length)] | @tsv", path).strip()
    expected = "\t".join([d.sql('SELECT "email" FROM "User"'), str(stored), d.sql('SELECT COUNT(*) FROM "Interview"')])
    if found != expected:
        raise StepFailed(f"jq reads {found!r} from the backup (e-mail, candidates, interviews), the store {expected!r}")
    d.expect_no_english(["tab_data", "export_all"])
    d.screenshot("7-backup")

    # The language, with Restart Now: one new instance, in Russian. The Russian run, already
    # in Russian by the desktop's language, goes to English and back.
    d.click(d.find(d.t("tab_preferences"), role=pyatspi.ROLE_PAGE_TAB))
    if d.russian:
        switch_language(d, russian=False)
        d.key("ctrl+comma")
        d.click(d.find(d.t("tab_preferences"), role=pyatspi.ROLE_PAGE_TAB, timeout=30))
    switch_language(d, russian=True)
    d.screenshot("7-restarted-in-russian")


def switch_language(d, russian):
    # The picker is a button that opens a menu (Qt 6.4 gives such a control a button's role).
    d.click(find_control(d, d.t("language"), (pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_PUSH_BUTTON)))
    d.click(d.find("Русский" if russian else "English", topmost=True, timeout=20))
    # The texts follow at once; the catalogue's with the restart.
    d.russian = russian
    d.click(d.find(d.t("restart_now"), role=pyatspi.ROLE_PUSH_BUTTON, timeout=30))
    old = d.app
    try:
        code = old.wait(90 * PATIENCE)
    except subprocess.TimeoutExpired:
        raise StepFailed("the app did not end after Restart Now")
    if code != 0:
        raise StepFailed(f"the app ended with status {code} on Restart Now")
    d.adopt_relaunched(old.pid)
    d.find(d.t("workspace"), timeout=90)
    d.move_window("VELQ", 0, 0)
    running = run_instances(d)
    if running != [d.app.pid]:
        raise StepFailed(f"after Restart Now the app runs as {running}, expected only the new {d.app.pid}")
    d.expect_no_english(["workspace", "home", "review", "candidates"])


# Another account's workspace in the same store, as a second person who signed in on this
# computer leaves it: its own organization, role, candidate with a timeline, and interview
# with a transcript. Written while the app is closed; "Delete All Data" must leave it whole.
OTHER_ACCOUNT = """
INSERT INTO "User" ("tokenIdentifier", "email", "name", "setupCompleted", "onboardingCompleted", "createdAt")
  VALUES ('user_other_account', 'other@example.com', 'Other Account', 1, 1, 1700000000000);
INSERT INTO "Organization" ("user", "name", "iconName", "colorHue", "sortOrder", "createdAt")
  VALUES (last_insert_rowid(), 'Other Org', 'building.2.fill', 0.3, 0, 1700000000000);
INSERT INTO "JobPosting" ("user", "organization", "title", "roleDescription", "isActive", "createdAt", "updatedAt")
  SELECT "user", "id", 'Other Role', '', 1, 1700000000000, 1700000000000 FROM "Organization" WHERE "name" = 'Other Org';
INSERT INTO "Candidate" ("jobPosting", "name", "status", "addedAt", "updatedAt")
  SELECT "id", 'Other Candidate', 'new', 1700000000000, 1700000000000 FROM "JobPosting" WHERE "title" = 'Other Role';
INSERT INTO "CandidateTimelineEvent" ("candidate", "kindRaw", "title", "occurredAt")
  SELECT "id", 'statusChanged', 'Added', 1700000000000 FROM "Candidate" WHERE "name" = 'Other Candidate';
INSERT INTO "Interview" ("title", "candidateName", "status", "speakerNameSystem", "speakerNameMicrophone",
                         "speakerNameUnknown", "createdAt", "updatedAt", "user", "organization", "candidate", "jobPosting")
  SELECT 'Other Interview', 'Other Candidate', 'completed', 'Other Candidate', 'Other Account', 'Unknown speaker',
         1700000000000, 1700000000000, j."user", j."organization", c."id", j."id"
  FROM "JobPosting" j JOIN "Candidate" c ON c."jobPosting" = j."id" WHERE j."title" = 'Other Role';
INSERT INTO "TranscriptSegment" ("interview", "speakerId", "text", "startTime", "isEdited", "isFinal")
  SELECT "id", 'candidate', 'Hello from the other account.', 0, 0, 1 FROM "Interview" WHERE "title" = 'Other Interview';
"""

# The other account's rows in each table, by its user's id.
OTHER_ROWS = {
    "Organization": 'SELECT COUNT(*) FROM "Organization" WHERE "user" = {other}',
    "JobPosting": 'SELECT COUNT(*) FROM "JobPosting" WHERE "user" = {other}',
    "Interview": 'SELECT COUNT(*) FROM "Interview" WHERE "user" = {other}',
    "TranscriptSegment": 'SELECT COUNT(*) FROM "TranscriptSegment" s JOIN "Interview" i ON s."interview" = i."id" '
                         'WHERE i."user" = {other}',
    "Candidate": 'SELECT COUNT(*) FROM "Candidate" c JOIN "JobPosting" j ON c."jobPosting" = j."id" WHERE j."user" = {other}',
    "CandidateTimelineEvent": 'SELECT COUNT(*) FROM "CandidateTimelineEvent" e JOIN "Candidate" c ON e."candidate" = c."id" '
                              'JOIN "JobPosting" j ON c."jobPosting" = j."id" WHERE j."user" = {other}',
}


def rows_by_owner(d, other):
    """Each table's rows: the other account's, and the rest (this user's, and any left linked to
    no one)."""
    theirs = {table: int(d.sql(query.format(other=other))) for table, query in OTHER_ROWS.items()}
    rest = {table: int(d.sql(f'SELECT COUNT(*) FROM "{table}"')) - theirs[table] for table in OTHER_ROWS}
    return rest, theirs


def delete_all(d):
    user = d.sql('SELECT "id" FROM "User"')
    # The other account's rows go in while the app is closed, and the app comes up again.
    d.quit()
    out = subprocess.run(["sqlite3", d.args.store], input="BEGIN;" + OTHER_ACCOUNT + "COMMIT;",
                         capture_output=True, text=True, timeout=60)
    if out.returncode != 0:
        raise StepFailed(f"sqlite3 could not add the other account's rows: {out.stderr.strip()}")
    d.launch("before-delete-all")
    d.find(d.t("workspace"), timeout=90)
    d.move_window("VELQ", 0, 0)
    other = d.sql('SELECT "id" FROM "User" WHERE "tokenIdentifier" = \'user_other_account\'')
    own, theirs = rows_by_owner(d, other)
    if not all(own.values()) or not all(theirs.values()):
        raise StepFailed(f"before the deletion this user has {own}, the other account {theirs}: rows of every kind expected")

    d.key("ctrl+comma")
    d.click(d.find(d.t("tab_data"), role=pyatspi.ROLE_PAGE_TAB, timeout=30))
    d.click(d.find(d.t("clear_all"), role=pyatspi.ROLE_PUSH_BUTTON, timeout=20))
    d.find(d.t("delete_all_question"), timeout=20)
    d.click(d.find(d.t("delete"), role=pyatspi.ROLE_PUSH_BUTTON, topmost=True))
    d.find(d.t("absolutely_sure"), timeout=20)
    d.expect_no_english(["delete_all_question", "absolutely_sure", "delete_all_data"])
    d.screenshot("8-delete-all-confirm")
    d.click(d.find(d.t("delete_all_data"), role=pyatspi.ROLE_PUSH_BUTTON, topmost=True))
    gone = {table: 0 for table in OTHER_ROWS}
    deadline = time.monotonic() + 30 * PATIENCE
    while (left := rows_by_owner(d, other))[0] != gone:
        if time.monotonic() > deadline:
            raise StepFailed(f"after Delete All Data the store still holds {left[0]} rows besides the other account's")
        time.sleep(0.3)
    if left[1] != theirs:
        raise StepFailed(f"Delete All Data took the other account's rows: {theirs} before, {left[1]} after")
    # The user's own account stays: signed in, the app goes on, and takes a new role. The
    # recording acknowledgment went with the rest, so it is asked for again first.
    d.wait_sql('SELECT COUNT(*) FROM "User" WHERE "id" = ' + user, "1")
    d.key("ctrl+w")
    d.gone(d.t("delete_all_data"), timeout=20)
    d.click(d.find(d.t("acknowledge"), timeout=30))
    d.expect_no_english(["acknowledge", "continue_to_app"])
    d.click(d.find(d.t("continue_to_app")))
    d.find(d.t("workspace"), timeout=30)
    d.wait_sql(f'SELECT COUNT(*) FROM "ConsentLog" WHERE "user" = {user} AND "acknowledged" = 1', "1")
    d.go("candidates")
    d.find(d.t("search_candidates"), timeout=30)
    d.expect_no_english(["candidates", "search_candidates"])
    d.screenshot("8-after-delete-all")
    if road.create_role(d):
        raise StepFailed("the new-role sheet is missing after the deletion")
    d.wait_sql(f'SELECT COUNT(*) FROM "JobPosting" WHERE "user" = {user}', "1")


def counts(d):
    return {table: d.sql(f'SELECT COUNT(*) FROM "{table}"')
            for table in ("User", "Organization", "JobPosting", "Candidate", "Interview", "CandidateTimelineEvent")}


def quit_and_again(d):
    before = counts(d)
    user = d.sql('SELECT "id" FROM "User" WHERE "tokenIdentifier" <> \'user_other_account\' LIMIT 1')
    teamless = d.sql(f'SELECT COUNT(*) FROM "Organization" WHERE "user" = {user}') == "0"
    d.quit()
    d.launch("last")
    d.find(d.t("workspace"), timeout=90)
    d.move_window("VELQ", 0, 0)
    d.screenshot("9-second-launch")
    d.quit()
    after = counts(d)
    if teamless:
        # A user left without a team (after Delete All Data) gets an empty default one at
        # sign-in, as a new account does; nothing else may change.
        made = d.sql(f'SELECT COUNT(*) FROM "Organization" WHERE "user" = {user}')
        if made != "1":
            raise StepFailed(f"a user without a team came back with {made} teams, one default team expected")
        after = dict(after, Organization=str(int(after["Organization"]) - 1))
    if after != before:
        raise StepFailed(f"the store changed over a second launch: {before} then {after}")
    # A relaunched instance's status is not this driver's to read: its reports are in the log.
    log = d.app_log()
    for report in ("ERROR: LeakSanitizer", "ERROR: AddressSanitizer", "runtime error:"):
        if report in log:
            raise StepFailed(f"the app's log holds a sanitizer report ({report})")


STEPS = [
    ("interview", interview, True),
    ("1-candidates-in", add_candidates, False),
    ("2-review-and-list", review_and_list, False),
    ("3-pipeline", pipeline, False),
    ("4-inbox", inbox, False),
    ("5-mail-and-handoff", mail_and_handoff, False),
    ("6-reschedule", reschedule, False),
    ("7-export-backup-language", export_and_backup, False),
    ("8-delete-all", delete_all, False),
    ("9-quit-and-again", quit_and_again, True),
]


def main():
    parser = argparse.ArgumentParser()
    for option in ("language", "app", "drag-source", "resume", "claim", "question", "store", "shots", "work", "mail-record"):
        parser.add_argument("--" + option, required=True)
    args = parser.parse_args()
    d = Workspace(args)
    started = time.monotonic()
    only = os.environ.get("VELQ_DESKTOP_STEPS")
    try:
        for name, step, essential in STEPS:
            if only and name != "interview" and not name.startswith("9") and not any(name.startswith(s) for s in only.split(",")):
                continue
            t0 = time.monotonic()
            try:
                step(d)
            except (StepFailed, subprocess.SubprocessError, OSError, NotImplementedError, Exception) as error:
                # NotImplementedError: a node that went away as it was used (pyatspi's word for it).
                path = d.screenshot(name, failed=True)
                print(f"STEP {name}: NOT DONE: {error}")
                print(f"screenshot: {path}", flush=True)
                d.failed.append(name)
                if essential or d.app is None or d.app.poll() is not None:
                    print("--- app's log (last lines)")
                    print("\n".join(d.app_log().splitlines()[-60:]))
                    break
                d.escape_to_home()
                continue
            print(f"STEP {name}: done ({time.monotonic() - t0:.1f} s)")
            sys.stdout.flush()
    finally:
        d.stop()
    print(f"workspace road in {args.language}: {len(STEPS) - len(d.failed)} of {len(STEPS)} steps done "
          f"in {time.monotonic() - started:.0f} s" + (f"; not done: {', '.join(d.failed)}" if d.failed else ""))
    return 1 if d.failed else 0


if __name__ == "__main__":
    sys.exit(main())
