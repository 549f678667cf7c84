#!/bin/sh
# SPDX-License-Identifier: MIT
# A mail application for tests: registered as the "mailto" handler of a private XDG folder, it
# writes how many arguments it got and each one on a line of its own to $VELQ_TEST_MAILTO_RECORD.
{
  printf '%s\n' "$#"
  for argument in "$@"; do printf '%s\n' "$argument"; done
} >"$VELQ_TEST_MAILTO_RECORD.part"
mv "$VELQ_TEST_MAILTO_RECORD.part" "$VELQ_TEST_MAILTO_RECORD"
