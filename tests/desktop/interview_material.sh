# SPDX-License-Identifier: MIT
# Sourced by the driven runs: write_interview_material <language> writes, under $work, what
# the candidate says in the interview (claim.wav, question.wav, and the script the fake
# transcription follows, named by VELQ_FAKE_TRANSCRIPT_SCRIPT for the fakes) and the résumé
# as a user has it; sets `resume`.
write_interview_material() {
  local language=$1 claim question voice
  # Written as transcription writes them, so that the claim is one the live checks pick up:
  # the English one by its figures, the Russian one by a skill of the résumé.
  if [ "$language" = ru ]; then
    claim="Я руководил командой из двенадцати инженеров на Kafka пятнадцать лет."
    question="Как вы ускорили расчёты?"
    voice=ru
  else
    claim="I led a team of 12 engineers for 10 years."
    question="How did you cut the settlement time?"
    voice=en
  fi
  printf '%s\n%s\n' "$question" "$claim" >"$work/transcript-script.txt"
  export VELQ_FAKE_TRANSCRIPT_SCRIPT="$work/transcript-script.txt"
  espeak-ng -v "$voice" -w "$work/claim.wav" "$claim"
  espeak-ng -v "$voice" -w "$work/question.wav" "$question"
  # The résumé as a user has it: a PDF that groff and Ghostscript made (tests/data/resume).
  resume="$work/resume-$language.pdf"
  cp "$desktop_here/../data/resume/resume-$language.pdf" "$resume"
}
