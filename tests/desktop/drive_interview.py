#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Works the real app through a whole interview as a user does: with the mouse and the
keyboard (xdotool, real X input) on the controls the accessibility tree names. Run by
interview_under_xvfb.sh, which provides the desktop, the session bus, sound and the fakes.

Each step saves a screenshot (desktop-NN-<step>-<language>.png). A step that fails prints
"STEP <name>: NOT DONE" with the reason, keeps its screenshot and ends the run.
VELQ_DESKTOP_DEBUG=1 adds a screenshot in the middle of the résumé's drag.
"""
import argparse
import os
import re
import subprocess
import sys
import time

import pyatspi

# Every wait below is for a state, and its time only says when to give up: a loaded two-core
# machine runs the app many times slower than a developer's, so each limit is this many
# times what an idle machine needs.
PATIENCE = float(os.environ.get("VELQ_DESKTOP_PATIENCE", "4"))

# What the screens say, in English and in Russian, as the app's sources and its Russian
# catalogue have them. In the Russian run every control is found by its Russian name, and
# the English names must not show.
TEXTS = {
    "google": ("Google", "Google"),
    "your_name": ("Your Name", "Ваше имя"),
    "company": ("Company", "Компания"),
    "recruiter": ("Recruiter", "Рекрутер"),
    "continue": ("Continue", "Далее"),
    "complete_setup": ("Complete Setup", "Завершить настройку"),
    "acknowledge": ("I understand and acknowledge", "Я понимаю и подтверждаю"),
    "continue_to_app": ("Continue to App", "Продолжить"),
    "tour_next": ("Next", "Далее"),
    "get_started": ("Get Started", "Начать"),
    "workspace": ("Workspace", "Рабочее пространство"),
    "add_role": ("Add Role", "Добавить роль"),
    "job_title": ("Job Title", "Название роли"),
    "create_role": ("Create Role", "Создать роль"),
    "new_interview": ("New Interview", "Новое собеседование"),
    "new_session": ("New Session", "Новая сессия"),
    "in_person": ("In-Person", "Очно"),
    "choose_cv": ("Choose a CV file", "Выбрать файл резюме"),
    "resume_analyzed": ("Resume Analyzed", "Резюме проанализировано"),
    "chooser_open": ("Open", "Открыть"),
    "start_interview": ("Start Interview", "Начать собеседование"),
    "overlay_title": ("VELQ Overlay", "Оверлей VELQ"),
    "live_interview": ("Live interview", "Собеседование в эфире"),
    "tab_transcript": ("Transcript", "Расшифровка"),
    "tab_insights": ("Insights", "Инсайты"),
    "insights": ("Insights", "Инсайты"),
    "flag_moment": ("Flag moment", "Отметить момент"),
    "flag_note": ("Add a note (optional)", "Добавьте заметку (необязательно)"),
    "flag": ("Flag", "Отметить"),
    "stop_interview": ("Stop Interview", "Остановить собеседование"),
    "analysis": ("Interview analysis", "Анализ собеседования"),
    "ask_tab": ("Ask", "Вопросы"),
    "debrief_field": ("Question about this interview", "Вопрос об этом интервью"),
    "report": ("Report", "Отчёт"),
    "close": ("Close", "Закрыть"),
    # What the scripted interview says and answers (tests/fakes/ScriptedInterview.cpp).
    "insight_title": ("Team size mismatch", "Размер команды не совпадает"),
    "follow_up_title": ("Ask about the team", "Спросите о команде"),
    "working_title": ("Analyzing…", "Анализ…"),
    "claim_words": ("12 engineers", "двенадцати инженеров"),
    "question_words": ("settlement time", "ускорили расчёты"),
    "debrief_question": ("Did the team size match the resume?", "Совпал ли размер команды с резюме?"),
    "debrief_answer": ("team of twelve", "команде из двенадцати"),
    "report_words": ("We recommend", "Мы рекомендуем"),
    "candidate": ("Jane Doe", "Иван Петров"),
    "flag_text": ("Team size to check", "Проверить размер команды"),
}


class StepFailed(Exception):
    pass


class Keyboard:
    """Keys of their own for the letters the desktop's keyboard lacks (Cyrillic, typographic
    marks), given for the rest of the run as they are first typed.

    xdotool types such a letter by lending it a spare key and taking the key back at once; the
    app reads the keyboard's map when it gets to the key press, by which time the key may
    mean nothing or another letter, so letters go missing or change under load ("Алан
    Тьюринг" came out as "Алн ринг"). A key given here is never taken back, so the map the
    app reads always has it."""

    def __init__(self):
        self.keysyms = {}  # character -> keysym name (U+XXXX as X names it)
        self.free = None   # key names no letter is on yet, in the order they are given out
        self.keymap = None

    def keys_for(self, text):
        """The keysym names that type @text, after giving any letter new to the run a key."""
        new = [c for c in dict.fromkeys(text) if c not in self.keysyms]
        if new:
            self._give(new)
        return [self.keysyms[c] for c in text]

    def _give(self, characters):
        if self.keymap is None:
            self.keymap = subprocess.run(["xkbcomp", "-xkb", os.environ["DISPLAY"], "-"], capture_output=True,
                                         text=True, check=True, timeout=30).stdout
            keycodes = self.keymap[self.keymap.index("xkb_keycodes"):self.keymap.index("xkb_types")]
            symbols = self.keymap[self.keymap.index("xkb_symbols"):]
            named = re.findall(r"^\s*<([^>]+)>\s*=\s*\d+;", keycodes, re.M)
            blocks = dict(re.findall(r"key\s+<([^>]+)>\s*\{(.*?)\};", symbols, re.S))
            # Keys without symbols first, then the media keys (XF86...), which no step presses.
            unused = [k for k in named if k not in blocks]
            media = []
            for key, block in blocks.items():
                keysyms = [s for s in re.findall(r"\w+", " ".join(re.findall(r"\[([^\]]*)\]", block)))
                           if not s.startswith("Group") and s != "NoSymbol"]
                if keysyms and all(s.startswith("XF86") for s in keysyms):
                    media.append(key)
            self.free = unused + media
        if len(characters) > len(self.free):
            raise StepFailed(f"no spare keys left to type {''.join(characters)!r}")
        lines = []
        for c in characters:
            key, name = self.free.pop(0), f"U{ord(c):04X}"
            self.keysyms[c] = name
            lines.append(f'    key <{key}> {{ type= "ONE_LEVEL", symbols[Group1]= [ {name} ] }};')
        # Each key's line goes last in the symbols, where it overrides the key's earlier one.
        start = self.keymap.index("xkb_symbols")
        after = re.search(r"^\s*xkb_\w+", self.keymap[start + 1:], re.M)
        end = self.keymap.rindex("};", start, start + 1 + after.start() if after else len(self.keymap))
        self.keymap = self.keymap[:end] + "\n".join(lines) + "\n" + self.keymap[end:]
        subprocess.run(["xkbcomp", "-w", "0", "-", os.environ["DISPLAY"]], input=self.keymap, text=True,
                       check=True, timeout=30, capture_output=True)


class Desktop:
    def __init__(self, args, prefix="desktop"):
        self.args = args
        self.prefix = prefix
        self.russian = args.language == "ru"
        self.app = None
        self.log = None
        self.step_number = 0
        self.english_seen = []
        self.keyboard = Keyboard()

    def t(self, key):
        english, russian = TEXTS[key]
        return russian if self.russian else english

    # --- the app ------------------------------------------------------------------------
    def launch(self, name):
        self.log = open(os.path.join(self.args.work, f"app-{name}.log"), "wb")
        # The sanitizers' reports, leaks at quit included, end the app with a failing status.
        self.app = subprocess.Popen([self.args.app], stdout=self.log, stderr=subprocess.STDOUT)

    def app_log(self):
        names = sorted(n for n in os.listdir(self.args.work) if n.startswith("app-"))
        return b"".join(open(os.path.join(self.args.work, n), "rb").read() for n in names).decode("utf-8", "replace")

    def quit(self):
        subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^VELQ$", "windowactivate", "--sync"],
                       check=False, timeout=30)
        self.key("ctrl+q")
        try:
            code = self.app.wait(60)
        except subprocess.TimeoutExpired:
            raise StepFailed("the app did not end within 60 s of Ctrl+Q")
        if code != 0:
            raise StepFailed(f"the app ended with status {code}")
        self.app = None

    def stop(self):
        if self.app and self.app.poll() is None:
            self.app.terminate()
            try:
                self.app.wait(20)
            except subprocess.TimeoutExpired:
                self.app.kill()
                self.app.wait()

    # --- the accessibility tree ---------------------------------------------------------
    def root(self):
        if self.app.poll() is not None:
            raise StepFailed(f"the app ended (status {self.app.returncode})")
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            child = desktop.getChildAtIndex(i)
            try:
                if child is not None and child.get_process_id() == self.app.pid:
                    return child
            except Exception:
                continue
        return None

    def nodes(self):
        """Every showing node of the app's windows."""
        root = self.root()
        if root is None:
            return
        stack = [root]
        while stack:
            node = stack.pop()
            try:
                count = node.childCount
            except Exception:
                continue
            yield node
            for i in range(count - 1, -1, -1):
                try:
                    child = node.getChildAtIndex(i)
                except Exception:
                    continue
                if child is None:
                    continue
                try:
                    if not child.getState().contains(pyatspi.STATE_SHOWING) and child.getRole() != pyatspi.ROLE_FRAME:
                        continue
                except Exception:
                    continue
                stack.append(child)

    def names(self):
        out = []
        for node in self.nodes():
            try:
                out.append(node.name or "")
            except Exception:
                pass
        return out

    @staticmethod
    def contents(node):
        """The text a screen reader reads out of @node (read-only text areas have no name)."""
        try:
            text = node.queryText()
            return text.getText(0, text.characterCount)
        except Exception:
            return ""

    def find(self, what, *, exact=True, role=None, timeout=20.0, text=False, topmost=False):
        """The first showing node named @what (or whose name contains it); @what may be a
        tuple of names, any of which will do. @topmost takes the last one instead: a sheet's
        control rather than one of the same name on the screen under the sheet, which still
        shows to the accessibility tree but is out of the user's reach (the window's popups
        come after its content)."""
        wanted = what if isinstance(what, tuple) else (what,)
        deadline = time.monotonic() + timeout * PATIENCE
        while True:
            last = None
            for node in self.nodes():
                try:
                    name = node.name or ""
                except Exception:
                    continue
                if any(name == w if exact else w in name for w in wanted) and (role is None or node.getRole() == role):
                    if not topmost:
                        return node
                    last = node
                elif text and any(w in (node.description or "") or w in self.contents(node) for w in wanted):
                    if not topmost:
                        return node
                    last = node
            if last is not None:
                return last
            if time.monotonic() > deadline:
                raise StepFailed(f"nothing named {what!r} showed within {timeout:.0f} s")
            time.sleep(0.3)

    def maybe_find(self, what, **kw):
        try:
            return self.find(what, **kw)
        except StepFailed:
            return None

    def gone(self, what, timeout=20.0, exact=True):
        deadline = time.monotonic() + timeout * PATIENCE
        while any(n == what if exact else what in n for n in self.names()):
            if time.monotonic() > deadline:
                raise StepFailed(f"{what!r} still showed after {timeout:.0f} s")
            time.sleep(0.3)

    # --- input --------------------------------------------------------------------------
    def move_window(self, title, x, y):
        """Moves the window titled @title, as a user drags it by its title bar."""
        deadline = time.monotonic() + 30 * PATIENCE
        while time.monotonic() < deadline:
            found = [w for w in subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "VELQ"],
                                               capture_output=True, text=True, timeout=30).stdout.split()
                     if subprocess.run(["xdotool", "getwindowname", w], capture_output=True, text=True,
                                       timeout=30).stdout.strip() == title]
            if found:
                self.xdotool("windowmove", "--sync", found[0], str(x), str(y))
                time.sleep(0.5)
                return
            time.sleep(0.2)
        raise StepFailed(f"no window titled {title!r}")

    def xdotool(self, *arguments):
        subprocess.run(["xdotool", *arguments], check=True, timeout=30)

    def center(self, node):
        x, y, w, h = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if w <= 0 or h <= 0:
            raise StepFailed(f"{node.name!r} has no size on screen")
        return x + w // 2, y + h // 2

    def pointer(self):
        out = subprocess.run(["xdotool", "getmouselocation", "--shell"], capture_output=True, text=True,
                             check=True, timeout=30).stdout
        where = dict(line.split("=", 1) for line in out.split())
        return int(where["X"]), int(where["Y"])

    def click(self, node):
        x, y = self.center(node)
        # xdotool's --sync waits for the pointer to leave the place it is at: sent to where
        # it already is (the next page's button in the same place), it waits fifteen seconds
        # for nothing.
        if self.pointer() != (x, y):
            self.xdotool("mousemove", "--sync", str(x), str(y))
        time.sleep(0.15)
        self.xdotool("click", "1")
        time.sleep(0.3)

    def key(self, *keys):
        self.xdotool("key", "--clearmodifiers", *keys)
        time.sleep(0.2)

    def type(self, text):
        # What a US keyboard has, xdotool types; the rest goes key by key on keys of its own.
        for run in re.findall(r"[\x00-\x7f]+|[^\x00-\x7f]+", text):
            if run.isascii():
                self.xdotool("type", "--delay", "30", run)
            else:
                self.xdotool("key", "--delay", "30", *self.keyboard.keys_for(run))
        time.sleep(0.3)

    def fill(self, node, text):
        self.click(node)
        self.key("ctrl+a")
        self.type(text)

    # --- records ------------------------------------------------------------------------
    def screenshot(self, step, failed=False):
        self.step_number += 1
        suffix = "-FAILED" if failed else ""
        # Named by the language the app shows; a run that has switched it away from its own
        # says so too, so that the two runs, writing side by side, never take one name.
        shown = "ru" if self.russian else "en"
        language = shown if shown == self.args.language else f"{shown}-in-{self.args.language}-run"
        path = os.path.join(self.args.shots, f"{self.prefix}-{self.step_number:02d}-{step}-{language}{suffix}.png")
        time.sleep(0.5)  # the last frame reaches the X server
        subprocess.run(["import", "-window", "root", path], check=False, timeout=60)
        if failed:
            # What the accessibility tree showed, to tell a missing control from a renamed one.
            with open(path[:-4] + ".names.txt", "w", encoding="utf-8") as out:
                try:
                    out.write("\n".join(self.names()))
                except Exception as error:
                    out.write(f"(no tree: {error})")
        return path

    def drag_file(self, path, target):
        """Drags @path from a file manager's window (velq-drag-source) onto @target."""
        source = subprocess.Popen([self.args.drag_source, path], stdout=subprocess.PIPE, text=True)
        try:
            for _ in range(100):
                found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^velq-drag-source$"],
                                       capture_output=True, text=True)
                if found.stdout.strip():
                    break
                time.sleep(0.1)
            window = found.stdout.split()[0]
            subprocess.run(["xdotool", "windowmove", "--sync", window, "10", "900"], check=False, timeout=10)
            time.sleep(0.3)
            x, y = self.center(target)
            self.xdotool("mousemove", "--sync", "110", "940")
            self.xdotool("mousedown", "1")
            for step in range(1, 21):  # a hand's drag, in small moves
                self.xdotool("mousemove", str(110 + (x - 110) * step // 20), str(940 + (y - 940) * step // 20))
                time.sleep(0.05)
            time.sleep(0.3)
            if os.environ.get("VELQ_DESKTOP_DEBUG"):
                self.screenshot("debug-dragging")
            self.xdotool("mouseup", "1")
            result = source.stdout.readline().strip()
            if result != "drop accepted":
                raise StepFailed(f"the drop was not taken ({result or 'no drop'})")
        except BaseException:
            source.terminate()
            source.wait()
            raise
        # Under X11 the target reads the file's address after the drop: the source serves it
        # until the caller has seen the drop's effect (end_drag).
        return source

    @staticmethod
    def end_drag(source):
        if source.poll() is None:
            source.terminate()
        source.wait()

    def expect_no_english(self, keys):
        """In the Russian run, the English names of @keys must not show anywhere."""
        if not self.russian:
            return
        shown = set(self.names())
        for key in keys:
            english, russian = TEXTS[key]
            if english != russian and english in shown:
                raise StepFailed(f"{english!r} shows in English in the Russian run")

    def sql(self, query):
        out = subprocess.run(["sqlite3", "-readonly", self.args.store, query], capture_output=True, text=True, timeout=30)
        if out.returncode != 0:
            raise StepFailed(f"sqlite3 failed: {out.stderr.strip()}")
        return out.stdout.strip()


# --- the steps ------------------------------------------------------------------------------

def sign_in(d):
    d.launch("first")
    d.find(d.t("google"), timeout=90)
    d.move_window("VELQ", 0, 0)
    d.screenshot("sign-in")
    d.click(d.find(d.t("google")))
    d.find(d.t("your_name"), timeout=90)


def set_up(d):
    d.fill(d.find(d.t("your_name")), "Grace Hopper")
    d.fill(d.find(d.t("company")), "Northwind Labs")
    d.click(d.find(d.t("recruiter")))
    d.expect_no_english(["your_name", "company", "continue"])
    d.screenshot("setup-profile")
    d.click(d.find(d.t("continue")))
    d.find(d.t("continue"))
    d.click(d.find(d.t("continue")))  # preferences
    d.click(d.find(d.t("continue")))  # permissions
    d.screenshot("setup-complete")
    d.click(d.find(d.t("complete_setup")))
    d.find(d.t("acknowledge"), timeout=30)


def acknowledge_consent(d):
    d.click(d.find(d.t("acknowledge")))
    d.expect_no_english(["acknowledge", "continue_to_app"])
    d.screenshot("consent")
    d.click(d.find(d.t("continue_to_app")))
    d.find(d.t("tour_next"), timeout=30)


def pass_tour(d):
    d.screenshot("tour")
    for _ in range(10):
        button = d.find((d.t("get_started"), d.t("tour_next")))
        last = button.name == d.t("get_started")
        d.click(button)
        if last:
            break
    d.find(d.t("workspace"), timeout=30)
    d.expect_no_english(["workspace", "new_interview", "add_role"])
    d.screenshot("dashboard")


def create_role(d):
    d.click(d.find(d.t("add_role")))
    field = d.maybe_find(d.t("job_title"), timeout=8)
    if field is None:
        d.screenshot("role-sheet-missing")
        d.key("Escape")
        return "SKIPPED: the new-role sheet is not in this build (no field named %r)" % d.t("job_title")
    d.fill(field, "Backend Engineer")
    d.screenshot("role-sheet")
    d.click(d.find(d.t("create_role")))
    d.find("Backend Engineer", timeout=20)
    return None


def choose_resume(d):
    """A click on the drop area opens the file chooser, where the résumé is picked by keys:
    Ctrl+L, its path, Return."""
    d.click(d.find(d.t("choose_cv"), role=pyatspi.ROLE_PUSH_BUTTON, topmost=True))
    d.find(d.t("chooser_open"), timeout=20)
    d.screenshot("file-chooser")
    d.key("ctrl+l")
    d.type(d.args.resume)
    d.key("Return")
    d.find(d.t("resume_analyzed"), timeout=60)


def new_interview(d):
    d.click(d.find(d.t("new_interview")))
    d.find(d.t("new_session"), timeout=20)
    d.click(d.find(d.t("in_person")))
    if d.russian:
        # One language takes the file chooser, the other the drag.
        choose_resume(d)
        d.expect_no_english(["new_session", "start_interview", "resume_analyzed"])
        d.screenshot("new-interview-resume")
        return
    # The résumé is dragged from a file manager's window onto the sheet's drop area.
    source = d.drag_file(d.args.resume, d.find(d.t("choose_cv")))
    try:
        d.find(d.t("resume_analyzed"), timeout=60)
    finally:
        d.end_drag(source)
    d.expect_no_english(["new_session", "start_interview", "resume_analyzed"])
    d.screenshot("new-interview-resume")


def start_interview(d):
    # The home screen under the sheet has a "Start Interview" quick action of its own.
    d.click(d.find(d.t("start_interview"), role=pyatspi.ROLE_PUSH_BUTTON, topmost=True))
    d.find(d.t("live_interview"), timeout=60)
    # The floating panel goes beside the main window, where it covers nothing.
    d.move_window(d.t("overlay_title"), 1110, 0)
    time.sleep(1.5)  # the monitor stream starts about half a second late
    d.click(d.find(d.t("tab_transcript"), role=pyatspi.ROLE_PAGE_TAB))
    # In person both sides speak into the one microphone: the interviewer asks, the
    # candidate answers with a claim.
    play(d, d.args.question)
    d.find(d.t("question_words"), exact=False, timeout=60)
    play(d, d.args.claim)
    d.find(d.t("claim_words"), exact=False, timeout=60)
    d.expect_no_english(["live_interview", "stop_interview", "flag_moment"])
    d.screenshot("live-transcript")


def play(d, wav):
    subprocess.run(["paplay", "-d", "mic_sink", wav], check=True, timeout=60)
    # Trailing silence, played into the microphone in real time, closes the speaker's last chunk.
    sox = subprocess.Popen(["sox", "-V1", "-n", "-r", "24000", "-c", "1", "-b", "16", "-t", "wav", "-", "trim", "0", "2.5"],
                           stdout=subprocess.PIPE)
    subprocess.run(["paplay", "-d", "mic_sink"], stdin=sox.stdout, check=True, timeout=30)
    sox.stdout.close()
    if sox.wait(timeout=30) != 0:
        raise StepFailed("sox could not make the closing silence")


def see_insight(d):
    # The card of the contradiction or of the follow-up question the model suggests for it.
    titles = (d.t("insight_title"), d.t("follow_up_title"))
    d.click(d.find(d.t("tab_insights"), role=pyatspi.ROLE_PAGE_TAB))
    title = next(t for t in titles if t in d.find(titles, exact=False, timeout=90).name)
    # The card shows in the main window and in the floating panel: two of the app's windows
    # (one of them may still show the card's working title while its reasoning plays).
    names = (title, d.t("working_title") + ", ")
    root = d.root()
    holders = []
    for i in range(root.childCount):
        window = root.getChildAtIndex(i)
        stack = [window]
        while stack:
            node = stack.pop()
            if any((node.name or "").startswith(n) for n in names):
                holders.append(f"{window.name or 'window'} #{i}: {node.name}")
                break
            stack.extend(node.getChildAtIndex(j) for j in range(node.childCount))
    print(f"insight cards: {holders}", flush=True)
    if len(holders) < 2:
        raise StepFailed(f"the insight card shows in {holders}, not in both the main window and the floating panel")
    d.screenshot("live-insight")


def claim_checked(d):
    """The microphone's words were told apart by what was said: the claim is the candidate's,
    so it was checked against the résumé live (the contradiction's card), and the question is
    the interviewer's."""
    d.find(d.t("insight_title"), exact=False, timeout=90)
    expected = {"claim_words": "candidate", "question_words": "interviewer"}
    deadline = time.monotonic() + 30
    while True:
        speakers = {key: d.sql(f"SELECT speakerId FROM \"TranscriptSegment\" WHERE text LIKE '%{d.t(key)}%'")
                    for key in expected}
        if speakers == expected:
            return None
        if time.monotonic() > deadline:
            raise StepFailed(f"the stored speakers are {speakers}, expected {expected}")
        time.sleep(0.5)


def flag_moment(d):
    d.click(d.find(d.t("flag_moment")))
    d.fill(d.find(d.t("flag_note"), timeout=20), d.t("flag_text"))
    d.expect_no_english(["flag_note", "flag"])
    d.screenshot("flag-sheet")
    d.click(d.find(d.t("flag"), role=pyatspi.ROLE_PUSH_BUTTON))
    d.gone(d.t("flag_note"))


def stop_interview(d):
    d.click(d.find(d.t("stop_interview")))
    d.find(d.t("analysis"), timeout=120)
    d.expect_no_english(["analysis", "ask_tab", "report"])
    d.screenshot("analysis")


def debrief(d):
    d.click(d.find(d.t("ask_tab"), role=pyatspi.ROLE_PAGE_TAB))
    d.fill(d.find(d.t("debrief_field"), timeout=20), d.t("debrief_question"))
    d.key("Return")
    d.find(d.t("debrief_answer"), exact=False, text=True, timeout=60)
    d.screenshot("debrief")


def report(d):
    d.click(d.find(d.t("report")))
    d.find(d.t("report_words"), exact=False, text=True, timeout=60)
    d.screenshot("report")
    d.click(d.find(d.t("close")))


def quit_app(d):
    d.quit()


def counts(d):
    return {table: int(d.sql(f'SELECT COUNT(*) FROM "{table}"'))
            for table in ("User", "Organization", "Candidate", "Interview", "TranscriptSegment")}


def check_store(d):
    c = counts(d)
    d.stored = c
    if c["User"] != 1 or c["Organization"] != 1 or c["Candidate"] != 1 or c["Interview"] != 1:
        raise StepFailed(f"the store holds {c} after the first run (one user, organization, candidate, interview expected)")
    if c["TranscriptSegment"] < 2:
        raise StepFailed(f"the store kept {c['TranscriptSegment']} transcript segments, expected the two spoken lines")


def start_again(d):
    d.launch("second")
    d.find(d.t("workspace"), timeout=90)
    d.move_window("VELQ", 0, 0)
    d.screenshot("second-launch")
    # The finished interview is in the sidebar; it opens with its analysis, transcript and flag.
    d.click(d.find(d.t("candidate"), exact=False, timeout=30))
    d.find(d.t("analysis"), timeout=30)
    d.screenshot("second-launch-interview")
    d.quit()
    after = counts(d)
    if after != d.stored:
        raise StepFailed(f"the store changed over a second launch: {d.stored} then {after}")


STEPS = [
    ("sign-in", sign_in),
    ("set-up", set_up),
    ("consent", acknowledge_consent),
    ("tour", pass_tour),
    ("create-role", create_role),
    ("new-interview", new_interview),
    ("microphone-interview", start_interview),
    ("insight", see_insight),
    ("claim-checked", claim_checked),
    ("flag-moment", flag_moment),
    ("stop", stop_interview),
    ("debrief", debrief),
    ("report", report),
    ("quit", quit_app),
    ("store-after-quit", check_store),
    ("start-again", start_again),
]


def main():
    parser = argparse.ArgumentParser()
    for option in ("language", "app", "drag-source", "resume", "claim", "question", "store", "shots", "work"):
        parser.add_argument("--" + option, required=True)
    args = parser.parse_args()
    d = Desktop(args)
    started = time.monotonic()
    skipped = []
    try:
        for name, step in STEPS:
            t0 = time.monotonic()
            try:
                note = step(d)
            except (StepFailed, subprocess.SubprocessError, OSError) as error:
                path = d.screenshot(name, failed=True)
                print(f"STEP {name}: NOT DONE: {error}")
                print(f"screenshot: {path}")
                print("--- app's log (last lines)")
                print("\n".join(d.app_log().splitlines()[-60:]))
                return 1
            if note:
                skipped.append(name)
                print(f"STEP {name}: {note}")
            else:
                print(f"STEP {name}: done ({time.monotonic() - t0:.1f} s)")
            sys.stdout.flush()
    finally:
        d.stop()
    print(f"run in {args.language}: {len(STEPS) - len(skipped)} of {len(STEPS)} steps done "
          f"in {time.monotonic() - started:.0f} s" + (f"; skipped: {', '.join(skipped)}" if skipped else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
