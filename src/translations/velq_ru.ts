<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- SPDX-License-Identifier: MIT -->
<!-- Russian catalogue of VELQ, keyed by the English text. Texts looked up with catalogueText() live in the context
     "VELQ"; enumerations and error texts translated with QT_TRANSLATE_NOOP / QCoreApplication::translate live in
     the context their code names. Every such text needs an entry here (a test checks it). -->
<TS version="2.1" language="ru_RU" sourcelanguage="en">
<context>
    <name>VELQ</name>
    <message>
        <source>Unknown</source>
        <translation>Неизвестно</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Подтвердить</translation>
    </message>
    <message>
        <source>Confirm &amp; Notify</source>
        <translation>Подтвердить и уведомить</translation>
    </message>
    <message>
        <source>candidate@example.com</source>
        <translation>candidate@example.com</translation>
    </message>
    <message>
        <source>Requesting Calendar…</source>
        <translation>Запрашиваем календарь…</translation>
    </message>
    <message>
        <source>Enable Calendar-aware slots</source>
        <translation>Включить слоты с учётом календаря</translation>
    </message>
    <message>
        <source>Calendar is full around this period. Verify manually.</source>
        <translation>Календарь в эти дни занят. Проверьте вручную.</translation>
    </message>
    <message>
        <source>%1, confidence %2 percent</source>
        <translation>%1, уверенность %2 %</translation>
    </message>
    <message>
        <source>Not assessed</source>
        <translation>Без оценки</translation>
    </message>
    <message>
        <source>AI insights temporarily unavailable</source>
        <translation>ИИ-инсайты временно недоступны</translation>
    </message>
    <message>
        <source>Insights</source>
        <translation>Инсайты</translation>
    </message>
    <message>
        <source>Transcript</source>
        <translation>Расшифровка</translation>
    </message>
    <message>
        <source>Ask</source>
        <translation>Вопросы</translation>
    </message>
    <message>
        <source>My Team</source>
        <translation>Моя команда</translation>
    </message>
    <!-- Your Week on the home screen. -->
    <message>
        <source>Your Week</source>
        <translation>Ваша неделя</translation>
    </message>
    <message>
        <source>Nothing yet — your story starts here</source>
        <translation>Пока пусто — ваша история начинается здесь</translation>
    </message>
    <message>
        <source>Everything you do this week shows up here.</source>
        <translation>Всё, что вы сделаете за неделю, появится здесь.</translation>
    </message>
    <message>
        <source>%1 added to %2</source>
        <translation>Кандидат %1 добавлен в %2</translation>
    </message>
    <message>
        <source>pipeline</source>
        <translation>воронку</translation>
    </message>
    <message>
        <source>%1 — %2</source>
        <translation>%1 — %2</translation>
    </message>
    <message>
        <source>moved to screening</source>
        <translation>переход на скрининг</translation>
    </message>
    <message>
        <source>awaiting follow-up</source>
        <translation>ждёт фоллоу-апа</translation>
    </message>
    <message>
        <source>offer extended</source>
        <translation>оффер отправлен</translation>
    </message>
    <message>
        <source>not moving forward</source>
        <translation>отказ</translation>
    </message>
    <message>
        <source>%1 — ready for review</source>
        <translation>%1 — собеседование готово к проверке</translation>
    </message>
    <message>
        <source>Candidate</source>
        <translation>Кандидат</translation>
    </message>
    <message>
        <source>%1 — new role added</source>
        <translation>%1 — новая роль</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>Сегодня</translation>
    </message>
    <message>
        <source>Yesterday</source>
        <translation>Вчера</translation>
    </message>
    <message>
        <source>Earlier This Week</source>
        <translation>Ранее на этой неделе</translation>
    </message>
    <message>
        <source>Pending</source>
        <translation>Ожидает</translation>
    </message>
    <message>
        <source>In Progress</source>
        <translation>Идёт</translation>
    </message>
    <message>
        <source>Completed</source>
        <translation>Завершено</translation>
    </message>
    <message>
        <source>No-Show</source>
        <translation>Неявка</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Отменено</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Все</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Новый</translation>
    </message>
    <message>
        <source>Screening</source>
        <translation>Скрининг</translation>
    </message>
    <message>
        <source>Interviewed</source>
        <translation>Прошёл собеседование</translation>
    </message>
    <message>
        <source>Offered</source>
        <translation>Оффер</translation>
    </message>
    <message>
        <source>Rejected</source>
        <translation>Отказ</translation>
    </message>
    <message>
        <source>Pipeline Funnel</source>
        <translation>Воронка найма</translation>
    </message>
    <message>
        <source>Recruiter</source>
        <translation>Рекрутер</translation>
    </message>
    <message>
        <source>Interviewer</source>
        <translation>Интервьюер</translation>
    </message>
    <message>
        <source>Hiring Manager</source>
        <translation>Нанимающий менеджер</translation>
    </message>
    <message>
        <source>Strong Fit</source>
        <translation>Отлично подходит</translation>
    </message>
    <message>
        <source>Good Fit</source>
        <translation>Хорошо подходит</translation>
    </message>
    <message>
        <source>Partial Fit</source>
        <translation>Частично подходит</translation>
    </message>
    <message>
        <source>Not the right match</source>
        <translation>Не подходит</translation>
    </message>
    <message>
        <source>Excellent</source>
        <translation>Отлично</translation>
    </message>
    <message>
        <source>Good</source>
        <translation>Хорошо</translation>
    </message>
    <message>
        <source>Room to grow</source>
        <translation>Есть куда расти</translation>
    </message>
    <message>
        <source>Needs work</source>
        <translation>Нужно поработать</translation>
    </message>
    <message>
        <source>Fair</source>
        <translation>Удовлетворительно</translation>
    </message>
    <message>
        <source>Poor</source>
        <translation>Плохо</translation>
    </message>
    <message>
        <source>Strong Match</source>
        <translation>Сильное совпадение</translation>
    </message>
    <message>
        <source>Good Match</source>
        <translation>Хорошее совпадение</translation>
    </message>
    <message>
        <source>Partial Match</source>
        <translation>Частичное совпадение</translation>
    </message>
    <message>
        <source>Light match</source>
        <translation>Слабое совпадение</translation>
    </message>
    <message>
        <source>Technical</source>
        <translation>Технические</translation>
    </message>
    <message>
        <source>Behavioral</source>
        <translation>Поведенческие</translation>
    </message>
    <message>
        <source>Deep-dive</source>
        <translation>Углублённые</translation>
    </message>
    <message>
        <source>Culture &amp; Values</source>
        <translation>Культура и ценности</translation>
    </message>
    <message>
        <source>Move to %1</source>
        <translation>Перевести: %1</translation>
    </message>
    <message>
        <source>Send %1</source>
        <translation>Отправить: %1</translation>
    </message>
    <message>
        <source>Schedule Interview</source>
        <translation>Назначить собеседование</translation>
    </message>
    <message>
        <source>View Candidate</source>
        <translation>Открыть кандидата</translation>
    </message>
    <message>
        <source>Interview Invite</source>
        <translation>Приглашение на собеседование</translation>
    </message>
    <message>
        <source>Offer Letter</source>
        <translation>Предложение о работе</translation>
    </message>
    <message>
        <source>Application Update</source>
        <translation>Новости по отклику</translation>
    </message>
    <message>
        <source>Follow-up</source>
        <translation>Напоминание</translation>
    </message>
    <message>
        <source>Acknowledgment</source>
        <translation>Подтверждение получения</translation>
    </message>
    <message>
        <source>Reschedule</source>
        <translation>Перенос</translation>
    </message>
    <message>
        <source>Moved to %1</source>
        <translation>Перемещён: %1</translation>
    </message>
    <message>
        <source>Interview completed</source>
        <translation>Собеседование завершено</translation>
    </message>
    <message>
        <source>Reassigned to %1</source>
        <translation>Переназначен на «%1»</translation>
    </message>
    <message>
        <source>Match score %1 percent</source>
        <translation>Оценка соответствия: %1 из 100</translation>
    </message>
    <message>
        <source>Report generated</source>
        <translation>Отчёт готов</translation>
    </message>
    <message>
        <source>Prep guide generated</source>
        <translation>План подготовки готов</translation>
    </message>
    <!-- The e-mail composer and the hand-off sheet. -->
    <message>
        <source>· </source>
        <translation>· </translation>
    </message>
    <message>
        <source>·</source>
        <translation>·</translation>
    </message>
    <message>
        <source>Subject line</source>
        <translation>Тема письма</translation>
    </message>
    <message>
        <source>Match Score</source>
        <translation>Совпадение</translation>
    </message>
    <message>
        <source>Recommendation</source>
        <translation>Рекомендация</translation>
    </message>
    <message>
        <source>Top Skills</source>
        <translation>Сильные навыки</translation>
    </message>
    <message>
        <source>Standout</source>
        <translation>Выделяется</translation>
    </message>
    <message>
        <source>Interview Fit</source>
        <translation>Собеседование</translation>
    </message>
    <message>
        <source>AI Summary</source>
        <translation>Сводка AI</translation>
    </message>
    <message>
        <source>Handoff Summary</source>
        <translation>Сводка для передачи</translation>
    </message>
    <message>
        <source>Assessment</source>
        <translation>Оценка</translation>
    </message>
    <message>
        <source>%1d in pipeline</source>
        <translation>%1 дн. в воронке</translation>
    </message>
    <message>
        <source>%1% · %2</source>
        <translation>%1% · %2</translation>
    </message>
    <message>
        <source>Timeline</source>
        <translation>История</translation>
    </message>
    <message>
        <source>No activity yet</source>
        <translation>Событий пока нет</translation>
    </message>
    <message>
        <source>Hand off to</source>
        <translation>Передать</translation>
    </message>
    <message>
        <source>No teammates added yet</source>
        <translation>Коллеги ещё не добавлены</translation>
    </message>
    <message>
        <source>Handoff Notes (Optional)</source>
        <translation>Заметки к передаче (необязательно)</translation>
    </message>
    <message>
        <source>Hand Off</source>
        <translation>Передать</translation>
    </message>
    <message>
        <source>Hand Off to %1</source>
        <translation>Передать: %1</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Резюме</translation>
    </message>
    <message>
        <source>Skills</source>
        <translation>Навыки</translation>
    </message>
    <message>
        <source>Interview</source>
        <translation>Собеседование</translation>
    </message>
    <message>
        <source>Search Transcript</source>
        <translation>Поиск по расшифровке</translation>
    </message>
    <message>
        <source>Archive</source>
        <translation>В архив</translation>
    </message>
    <message>
        <source>Unarchive</source>
        <translation>Вернуть из архива</translation>
    </message>
    <message>
        <source>Export Transcript...</source>
        <translation>Экспорт расшифровки...</translation>
    </message>
    <message>
        <source>Delete Interview</source>
        <translation>Удалить собеседование</translation>
    </message>
    <message>
        <source>No team yet</source>
        <translation>Пока нет команды</translation>
    </message>
    <message>
        <source>New Organization</source>
        <translation>Новая организация</translation>
    </message>
    <message>
        <source>Match Analysis</source>
        <translation>Анализ соответствия</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Профиль</translation>
    </message>
    <message>
        <source>No output device found to capture system audio from</source>
        <translation>Не найдено устройство вывода, с которого можно записать системный звук</translation>
    </message>
    <message>
        <source>AI service is currently unavailable. Please contact your workspace administrator.</source>
        <translation>Сервис ИИ сейчас недоступен. Обратитесь к администратору рабочего пространства.</translation>
    </message>
    <message>
        <source>Translated</source>
        <translation>Перевод</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Оригинал</translation>
    </message>
    <message>
        <source>Transcription Unavailable</source>
        <translation>Транскрибация недоступна</translation>
    </message>
    <message>
        <source>edited</source>
        <translation>изменено</translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>Новая папка</translation>
    </message>
    <message>
        <source>Rename Folder</source>
        <translation>Переименовать папку</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Название</translation>
    </message>
    <message>
        <source>e.g. Engineering Round 1</source>
        <translation>например, Инженеры, раунд 1</translation>
    </message>
    <message>
        <source>Icon</source>
        <translation>Значок</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Цвет</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Создать</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Match</source>
        <translation>Совпадает</translation>
    </message>
    <message>
        <source>Mismatch</source>
        <translation>Расхождение</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>Проверить</translation>
    </message>
    <message>
        <source>Flag This Moment</source>
        <translation>Отметить этот момент</translation>
    </message>
    <message>
        <source>Add a note (optional)</source>
        <translation>Добавьте заметку (необязательно)</translation>
    </message>
    <message>
        <source>Flag</source>
        <translation>Отметить</translation>
    </message>
    <message>
        <source>Unknown Platform</source>
        <translation>Неизвестная платформа</translation>
    </message>
    <message>
        <source>Analyzing interview…</source>
        <translation>Анализируем собеседование…</translation>
    </message>
    <message>
        <source>Generating candidate fit analysis and interviewer feedback.</source>
        <translation>Готовим оценку соответствия кандидата и отзыв для интервьюера.</translation>
    </message>
    <message>
        <source>Something went wrong reading the AI response. Try again?</source>
        <translation>Не удалось прочитать ответ ИИ. Попробовать ещё раз?</translation>
    </message>
    <message>
        <source>Nothing to search yet — add some candidates first.</source>
        <translation>Искать пока не среди кого — сначала добавьте кандидатов.</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Время</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>Эл. почта</translation>
    </message>
    <message>
        <source>Organization</source>
        <translation>Организация</translation>
    </message>
    <message>
        <source>Role</source>
        <translation>Роль</translation>
    </message>
</context>
<context>
    <name>ExportLabels</name>
    <message>
        <source>Low</source>
        <translation>Низкая</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Средняя</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Высокая</translation>
    </message>
    <message>
        <source>Follow-Up Question</source>
        <translation>Уточняющий вопрос</translation>
    </message>
    <message>
        <source>Contradiction</source>
        <translation>Противоречие</translation>
    </message>
    <message>
        <source>Resume Match</source>
        <translation>Совпадение с резюме</translation>
    </message>
    <message>
        <source>Flag</source>
        <translation>Отметка</translation>
    </message>
    <message>
        <source>Confirmed</source>
        <translation>Подтверждено</translation>
    </message>
    <message>
        <source>Mismatch</source>
        <translation>Расхождение</translation>
    </message>
    <message>
        <source>Uncertain</source>
        <translation>Не ясно</translation>
    </message>
    <message>
        <source>Listening</source>
        <translation>Слушает</translation>
    </message>
    <message>
        <source>Detected</source>
        <translation>Обнаружено</translation>
    </message>
    <message>
        <source>Cross-Reference</source>
        <translation>Сверка</translation>
    </message>
    <message>
        <source>Analyzing</source>
        <translation>Анализ</translation>
    </message>
    <message>
        <source>Verdict</source>
        <translation>Вывод</translation>
    </message>
    <message>
        <source>Suggestion</source>
        <translation>Предложение</translation>
    </message>
</context>
<context>
    <name>InterviewStatus</name>
    <message>
        <source>Pending</source>
        <translation>Ожидает</translation>
    </message>
    <message>
        <source>In Progress</source>
        <translation>Идёт</translation>
    </message>
    <message>
        <source>Completed</source>
        <translation>Завершено</translation>
    </message>
    <message>
        <source>No-Show</source>
        <translation>Неявка</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Отменено</translation>
    </message>
</context>
<context>
    <name>FitLevel</name>
    <message>
        <source>Strong Fit</source>
        <translation>Отлично подходит</translation>
    </message>
    <message>
        <source>Good Fit</source>
        <translation>Хорошо подходит</translation>
    </message>
    <message>
        <source>Partial Fit</source>
        <translation>Частично подходит</translation>
    </message>
    <message>
        <source>Not the right match</source>
        <translation>Не подходит</translation>
    </message>
</context>
<context>
    <name>InterviewerRating</name>
    <message>
        <source>Excellent</source>
        <translation>Отлично</translation>
    </message>
    <message>
        <source>Good</source>
        <translation>Хорошо</translation>
    </message>
    <message>
        <source>Room to grow</source>
        <translation>Есть куда расти</translation>
    </message>
    <message>
        <source>Needs work</source>
        <translation>Нужно поработать</translation>
    </message>
</context>
<context>
    <name>LoopbackCallbackServer</name>
    <message>
        <source>Failed to start callback server</source>
        <translation>Не удалось запустить сервер обратного вызова</translation>
    </message>
    <message>
        <source>No authorization code received</source>
        <translation>Код авторизации не получен</translation>
    </message>
    <message>
        <source>Login was cancelled</source>
        <translation>Вход отменён</translation>
    </message>
</context>
<context>
    <name>MatchScoringError</name>
    <message>
        <source>We need a resume to score this candidate.</source>
        <translation>Чтобы оценить кандидата, нужно резюме.</translation>
    </message>
    <message>
        <source>Add some must-have skills to this role first.</source>
        <translation>Сначала добавьте обязательные навыки для этой вакансии.</translation>
    </message>
    <message>
        <source>Couldn't read the match results. Give it another shot?</source>
        <translation>Не удалось прочитать результаты оценки. Попробуете ещё раз?</translation>
    </message>
</context>
<context>
    <name>LocalMatchScorer</name>
    <message>
        <source>Resume provides baseline signal but limited role-specific evidence</source>
        <translation>Резюме даёт общее представление, но мало подтверждений навыков для этой роли</translation>
    </message>
</context>
<context>
    <name>Calibration</name>
    <message>
        <source>Highly valued</source>
        <translation>Очень ценится</translation>
    </message>
    <message>
        <source>Valued</source>
        <translation>Ценится</translation>
    </message>
    <message>
        <source>Neutral</source>
        <translation>Нейтрально</translation>
    </message>
    <message>
        <source>Less decisive</source>
        <translation>Менее важно</translation>
    </message>
</context>
<context>
    <name>JobDescriptionParsingError</name>
    <message>
        <source>Something went wrong reading the AI response. Try again?</source>
        <translation>Не удалось прочитать ответ ИИ. Попробуете ещё раз?</translation>
    </message>
</context>
<context>
    <!-- Texts of Qt Quick Dialogs' own file chooser, which Qt's Russian translations leave out. -->
    <name>FileDialog</name>
    <message>
        <source>File name</source>
        <translation>Имя файла</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Фильтр</translation>
    </message>
</context>
<context>
    <name>WeekFeed</name>
    <message numerus="yes">
        <source>Show %n more</source>
        <translation>
            <numerusform>Показать ещё %n</numerusform>
            <numerusform>Показать ещё %n</numerusform>
            <numerusform>Показать ещё %n</numerusform>
        </translation>
    </message>
</context>
</TS>
