#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Regenerates the résumé fixtures in this folder from the texts in source/ with standard
# Debian tools. The fixtures are committed, so the tests need none of these tools; run this
# only to change them. Tools (Debian 12 packages): pandoc, groff, ghostscript (ps2pdf),
# abiword, libreoffice-writer-nogui (soffice, the only producer of Word 97 files here),
# qpdf, libc-bin (iconv).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
src="$here/source"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SOURCE_DATE_EPOCH=1700000000 TZ=UTC LC_ALL=C.UTF-8 HOME="$work/home"
mkdir -p "$HOME"

for tool in pandoc groff ps2pdf abiword soffice qpdf iconv; do
  command -v "$tool" >/dev/null || { echo "make-fixtures: $tool is missing" >&2; exit 1; }
done

# The two-page résumé of the benchmarks: the English one with twenty-four project paragraphs.
{
  cat "$src/resume-en.txt"
  for n in $(seq 1 24); do
    printf '\nProject %d: moved the ledger service of team %d to a new cluster, wrote the runbooks, trained the on call engineers and kept every release within its error budget for the whole year.\n' "$n" "$n"
  done
} > "$work/resume-long-en.txt"

# roff source of a text: every paragraph one .LP, no hyphenation, no adjustment, no ligatures.
to_roff() {
  printf '.nr PS 11\n.ds CH\n.hy 0\n.na\n.lg 0\n'
  awk 'NF { print ".LP"; print }' "$1"
}

for lang in en ru; do
  txt="$src/resume-$lang.txt"
  pandoc -f markdown-smart "$txt" -o "$here/resume-$lang.docx"
  pandoc -f markdown-smart "$txt" -o "$here/resume-$lang.odt"
  pandoc -f markdown-smart -s "$txt" -t rtf -o "$here/resume-$lang.rtf"
  # Word 97 through LibreOffice; abiword's "doc" export writes RTF under a .doc name, which
  # is kept as a file whose name and content disagree.
  soffice --headless --convert-to doc --outdir "$work" "$here/resume-$lang.docx" >/dev/null 2>&1
  mv "$work/resume-$lang.doc" "$here/resume-$lang.doc"
  abiword --to=doc "$here/resume-$lang.odt" -o "$here/resume-$lang-abiword.doc" 2>/dev/null
  # PDF from a second producer: abiword through cairo (which has Cyrillic fonts).
  cp "$txt" "$work/resume-$lang.txt"
  abiword --to=pdf "$work/resume-$lang.txt" -o "$here/resume-$lang-cairo.pdf" 2>/dev/null
done

# PDF through PostScript and Ghostscript: groff for the English texts (its fonts have no
# Cyrillic), abiword's PostScript for the Russian one.
to_roff "$src/resume-en.txt" | groff -ms -Tps > "$work/en.ps"
ps2pdf "$work/en.ps" "$here/resume-en.pdf"
cp "$src/resume-ru.txt" "$work/ru.txt"
abiword --to=ps "$work/ru.txt" -o "$work/ru.ps" 2>/dev/null
ps2pdf "$work/ru.ps" "$here/resume-ru.pdf"
# The same English text through groff's own PDF writer.
to_roff "$src/resume-en.txt" | groff -ms -Tpdf > "$here/resume-en-gropdf.pdf"
# Three pages, the second without text.
{ to_roff "$src/resume-en.txt" | head -n 12; printf '.bp\n\\&\n.bp\n'; to_roff "$src/resume-en.txt" | tail -n +13; } \
  | groff -ms -Tps > "$work/gap.ps"
ps2pdf "$work/gap.ps" "$here/resume-blank-page.pdf"
# Locked: opening needs the user password.
qpdf --encrypt secret-user secret-owner 256 -- "$here/resume-en.pdf" "$here/resume-locked.pdf"
# The two-page pair of the benchmarks.
to_roff "$work/resume-long-en.txt" | groff -ms -Tps > "$work/long.ps"
ps2pdf "$work/long.ps" "$here/resume-two-page.pdf"
pandoc -f markdown-smart "$work/resume-long-en.txt" -o "$here/resume-two-page.docx"

# Plain text: UTF-8, UTF-8 with a byte-order mark, UTF-16 with one, and the two legacy
# Cyrillic encodings without any mark.
cp "$src/resume-en.txt" "$here/resume-en.txt"
{ printf '\xef\xbb\xbf'; cat "$src/resume-ru.txt"; } > "$here/resume-ru-bom.txt"
iconv -f UTF-8 -t UTF-16 "$src/resume-ru.txt" > "$here/resume-ru-utf16.txt"
iconv -f UTF-8 -t WINDOWS-1251 "$src/resume-ru.txt" > "$here/resume-ru-cp1251.txt"
iconv -f UTF-8 -t KOI8-R "$src/resume-ru.txt" > "$here/resume-ru-koi8r.txt"

echo "make-fixtures: done"
