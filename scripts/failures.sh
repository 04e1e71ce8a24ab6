#!/usr/bin/env bash
# Picks out of a failed stage's log the lines that say what failed and where, few enough
# for the last screen of a run: ./test.sh's last 40 lines hold them, the stage's closing
# lines and the summary.
#
#   scripts/failures.sh KIND LOG
#     build      ninja's first "FAILED:" step: its output file and the compiler's first
#                error, with the lines that say where it is (the compile command left out)
#     configure  CMake's first "CMake Error" and its message
#     tests      ctest's: each failed program's result line and its failures (gtest's
#                passing tests and banners left out), then ctest's closing lines. When that
#                is more than the screen holds, each program's first failing assertion,
#                and a last line naming LOG, which holds the whole output.
#     fuzz       a sanitizer's or libFuzzer's report, from its first line ("==N==ERROR: ...",
#                "file:line:col: runtime error: ...") to its "SUMMARY:", without the map of
#                shadow bytes, each frame cut to "#n function file:line:col"; a report
#                longer than 32 rows of an 80-column terminal keeps its head and its end
#     other      LOG's last lines (LOG may be a scratch file: it is not named)
#   Where lines were cut, a line says how many and names LOG.
set -uo pipefail
kind=${1:?usage: scripts/failures.sh build|configure|tests|fuzz|other LOG}
log=${2:?usage: scripts/failures.sh KIND LOG}

# The lines a run's last screen has for the failure, with the stage's closing lines.
screen=40

# LOG's last lines, where no part of it is known to say what failed.
last_lines() {
  local lines where=" (the whole log: $log)"
  [ "$kind" != other ] || where=
  lines=$(wc -l <"$log")
  [ "$lines" -le 30 ] || echo "... $((lines - 30)) lines before these cut$where"
  tail -n 30 "$log"
}

case $kind in
  build)
    awk -v logfile="$log" '
      # state: 0 before the first failed step, 1 on its command, 2 before its first error,
      # 3 in the lines under that error (where it is, the caret), 4 past it.
      function is_error(text) {
        return text ~ /error:|CMake Error|undefined reference|multiple definition/
      }
      # A step that failed without a line like an error: its first lines.
      function print_held(   i, shown) {
        shown = held < 15 ? held : 15
        for (i = 1; i <= shown; i++) print hold[i]
        cut += held - shown
        state = 4
      }
      /^FAILED: / && state == 0 { print; state = 1; next }
      state == 0 { next }
      state == 1 { state = 2; next }
      /^\[[0-9]+\/[0-9]+\] / || /^ninja: / { if (state == 2) print_held(); state = 4; next }
      /^FAILED: / { if (state == 2) print_held(); state = 4; cut++; next }
      state == 2 && is_error($0) {
        # The few lines before it say in which file and function it is.
        for (i = held > 4 ? held - 3 : 1; i <= held; i++) print hold[i]
        print
        state = 3
        next
      }
      state == 2 { hold[++held] = $0; next }
      state == 3 && /^[ \t]/ && under++ < 12 { print; next }
      { state = 4; cut++ }
      END {
        if (state == 0) exit 1
        if (state == 2) print_held()
        if (cut > 0) printf "... %d more lines of the build\047s output cut (the whole log: %s)\n", cut, logfile
      }' "$log" || last_lines
    ;;
  configure)
    awk -v logfile="$log" '
      !started && /^CMake Error/ { started = 1; print; next }
      !started { next }
      done { cut++; next }
      /^CMake (Error|Warning)/ || /^-- / || shown >= 24 { done = 1; cut++; next }
      # Blank lines are held, so that none ends the message.
      /^[ \t]*$/ { blanks++; next }
      { for (; blanks > 0; blanks--) print ""; print; shown++ }
      END {
        if (!started) exit 1
        if (cut > 0) printf "... %d more lines cut (the whole log: %s)\n", cut, logfile
      }' "$log" || last_lines
    ;;
  tests)
    awk -v logfile="$log" -v screen="$screen" '
      # A failed program: its result line (head[p]), the lines of its output kept
      # (line[p, 1..count[p]]).
      function keep(text) { line[program, ++count[program]] = text }
      # The end of a program output: a test that was running when the program stopped
      # (a crash, a time-out) is kept with what it printed.
      function end_program() {
        if (program && running) for (i = 1; i <= held; i++) keep(hold[i])
        program = 0
        running = 0
        held = 0
      }
      # gtest: a passing test (from "[ RUN      ]" to "[       OK ]") is left out, and so are
      # the banners and the closing list of the failed tests, which the result lines name.
      function program_line(text) {
        if (text ~ /^\[ RUN      \] /) {
          running = 1
          held = 0
          hold[++held] = text
          return
        }
        if (running) {
          if (text ~ /^\[ +(OK|SKIPPED) \] /) { running = 0; return }
          hold[++held] = text
          if (text ~ /^\[  FAILED  \] /) {
            for (i = 1; i <= held; i++) keep(hold[i])
            running = 0
          }
          return
        }
        if (text ~ /^\[  FAILED  \] [0-9]+ tests?, listed below:/) { listing = 1; return }
        if (listing && text ~ /^\[  FAILED  \] /) return
        listing = 0
        if (text ~ /^ *[0-9]+ FAILED TESTS?$/ || text ~ /^[ \t]*$/) return
        if (text ~ /^Running main\(\) from / || text ~ /^\[(----------|==========|  PASSED  )\]/) return
        if (text ~ /YOU HAVE [0-9]+ DISABLED TESTS?/) return
        keep(text)
      }
      # The first failing assertion of program p into first[1..firsts]: the test that ran
      # it and its lines, up to the next assertion or the end of the test. Without one (a
      # crash, a program of another kind), its first lines.
      function first_failure(p,    i, at) {
        firsts = 0
        for (i = 1; i <= count[p]; i++) if (line[p, i] ~ /: Failure$/) { at = i; break }
        if (!at) {
          for (i = 1; i <= count[p]; i++) first[++firsts] = line[p, i]
          return
        }
        for (i = at - 1; i >= 1; i--) if (line[p, i] ~ /^\[ RUN      \] /) { first[++firsts] = line[p, i]; break }
        first[++firsts] = line[p, at]
        for (i = at + 1; i <= count[p]; i++) {
          if (line[p, i] ~ /: Failure$/ || line[p, i] ~ /^\[  FAILED  \] /) break
          first[++firsts] = line[p, i]
        }
      }
      closing { ending[++endings] = $0; next }
      /^[0-9]+% tests passed/ { end_program(); closing = 1; ending[++endings] = $0; next }
      /^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: / {
        end_program()
        if ($0 !~ / Passed +[0-9.]+ sec/) { program = ++programs; head[program] = $0 }
        next
      }
      /^ *Start +[0-9]+: / { end_program(); next }
      program { program_line($0) }
      END {
        end_program()
        if (!programs && !endings) exit 1
        total = 0
        for (p = 1; p <= programs; p++) total += 1 + count[p]
        if (total + endings + 1 <= screen) {
          for (p = 1; p <= programs; p++) {
            print head[p]
            for (i = 1; i <= count[p]; i++) print line[p, i]
          }
          for (i = 1; i <= endings; i++) print ending[i]
          exit 0
        }
        # Each program gets as many lines as the screen has left, its result line and a
        # line on what was cut among them; the summary and the line naming the log follow.
        each = programs ? int((screen - endings - 2) / programs) : 0
        if (each < 4) each = 4
        for (p = 1; p <= programs; p++) {
          print head[p]
          if (count[p] < each) {
            for (i = 1; i <= count[p]; i++) print line[p, i]
            continue
          }
          first_failure(p)
          shown = firsts < each - 2 ? firsts : each - 2
          for (i = 1; i <= shown; i++) print first[i]
          printf "    ... %d more lines of its failures cut\n", count[p] - shown
        }
        for (i = 1; i <= endings; i++) print ending[i]
        printf "The failures are cut short above; the whole output of the test programs is in %s\n", logfile
      }' "$log" || last_lines
    ;;
  fuzz)
    # The frames are cut to what a reader looks for on a narrow terminal: "#n function
    # file:line:col", the function without its parameters, a file of this source tree from
    # the tree's root, any other file by its name; the address, the module and its BuildId
    # go (the whole log keeps them).
    root=$(cd "$(dirname "$0")/.." && pwd -P)
    awk -v logfile="$log" -v root="$root/" -v columns=80 -v rows=32 '
      # Lines this long take more than a row of the terminal.
      function height(text) { return length(text) <= columns ? 1 : int((length(text) + columns - 1) / columns) }
      function place(path) {
        if (index(path, root) == 1) return substr(path, length(root) + 1)
        sub(/.*\//, "", path)
        return path
      }
      # The function without what its parentheses hold, nor a trailing "const".
      function short_function(name,    out, i, c, depth) {
        out = ""
        depth = 0
        for (i = 1; i <= length(name); i++) {
          c = substr(name, i, 1)
          if (c == "(") { if (depth++ == 0) out = out c; continue }
          if (c == ")") { if (--depth == 0) out = out c; continue }
          if (depth == 0) out = out c
        }
        sub(/ const$/, "", out)
        return out
      }
      function short_frame(text,    indent, rest, where, module, name, line, at) {
        match(text, /^[ \t]*#[0-9]+ /)
        indent = substr(text, 1, RLENGTH)
        rest = substr(text, RLENGTH + 1)
        sub(/^0x[0-9a-f]+ /, "", rest)
        sub(/^in /, "", rest)
        sub(/ \(BuildId: [0-9a-f]+\)$/, "", rest)
        where = ""
        if (match(rest, /\([^ ()]+\+0x[0-9a-f]+\)$/)) {
          module = substr(rest, RSTART + 1, RLENGTH - 2)
          rest = substr(rest, 1, RSTART - 1)
          sub(/ +$/, "", rest)
          # A frame without a function (a library without symbols) is named by its module.
          if (rest == "") {
            sub(/\+0x[0-9a-f]+$/, "", module)
            return indent "(" place(module) ")"
          }
        } else if ((at = index(rest, " " root)) > 0 && rest ~ /:[0-9]+(:[0-9]+)?$/) {
          # A file of this tree, whose path may hold spaces.
          where = place(substr(rest, at + 1))
          rest = substr(rest, 1, at - 1)
        } else if (match(rest, /\) [^()]*:[0-9]+(:[0-9]+)?$/)) {
          # After the parameters of the function, the place, spaces and all.
          where = place(substr(rest, RSTART + 2))
          rest = substr(rest, 1, RSTART)
        } else if (match(rest, / [^ ]+:[0-9]+(:[0-9]+)?$/)) {
          where = place(substr(rest, RSTART + 1))
          rest = substr(rest, 1, RSTART - 1)
        }
        name = short_function(rest)
        line = indent name (where == "" ? "" : " " where)
        # Still too wide: the function keeps its end, the most telling part.
        if (length(line) > columns && length(name) > 12) {
          name = "..." substr(name, length(name) - (length(name) - (length(line) - columns) - 3) + 1)
          line = indent name (where == "" ? "" : " " where)
        }
        return line
      }
      function short_line(text) {
        if (text ~ /^[ \t]*#[0-9]+ /) return short_frame(text)
        gsub(/ \([^ ()]+\+0x[0-9a-f]+\)/, "", text)
        gsub(/ \(BuildId: [0-9a-f]+\)/, "", text)
        # The root taken as it is, not as a pattern: a path may hold "+", "(" or "[".
        while ((at = index(text, root)) > 0) text = substr(text, 1, at - 1) substr(text, at + length(root))
        # "SUMMARY: ... in function(its parameters)"
        if (text ~ /^SUMMARY: / && match(text, / in [^ ].*$/))
          text = substr(text, 1, RSTART + 3) short_function(substr(text, RSTART + 4))
        return text
      }
      !started && (/^==[0-9]+== ?ERROR: / || /^[^ \t].*:[0-9]+:[0-9]+: runtime error: /) { started = 1 }
      !started || ended { next }
      # The shadow bytes around a bad address and their legend say little at a glance.
      /^Shadow byte/ { shadow = 1; next }
      shadow && (/^=>/ || /^[ \t]/) { next }
      { shadow = 0; report[++n] = short_line($0) }
      /^SUMMARY: / { ended = 1 }
      END {
        if (!started) exit 1
        total = 0
        for (i = 1; i <= n; i++) total += height(report[i])
        if (total <= rows) {
          for (i = 1; i <= n; i++) print report[i]
          exit 0
        }
        # A long report (a leak from many places, a deep stack) keeps its head and its
        # end, in as many rows as it may take.
        cut = sprintf("... %d lines of the report cut (the whole log: %s)", 0, logfile)
        left = rows - height(report[n - 1]) - height(report[n]) - height(cut)
        for (shown = 0; shown < n - 2 && height(report[shown + 1]) <= left; shown++)
          left -= height(report[shown + 1])
        for (i = 1; i <= shown; i++) print report[i]
        printf "... %d lines of the report cut (the whole log: %s)\n", n - 2 - shown, logfile
        for (i = n - 1; i <= n; i++) print report[i]
      }' "$log" || last_lines
    ;;
  other) last_lines ;;
  *) echo "scripts/failures.sh: no kind $kind" >&2; exit 2 ;;
esac
