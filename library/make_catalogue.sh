#!/usr/bin/env bash
# Writes the catalogue of the circuit elements that circuit files can use:
# every entry of the master circuit-element libraries with its terminals,
# outputs, parameters and the description its "# name: ..." comment gives.
#
# Usage: bash library/make_catalogue.sh [OUT]   (default: library/CATALOGUE.md)
#
# bash and awk only, so that a fresh machine can run it; the output depends
# on the libraries alone, so a test can compare it with the committed file.
set -euo pipefail
export LC_ALL=C

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="${1:-$here/CATALOGUE.md}"

for f in eels gels xels dels gmes; do
  if [ ! -r "$here/$f.aux" ]; then
    echo "make_catalogue.sh: cannot read $here/$f.aux" >&2
    exit 1
  fi
done

tmp="$(mktemp "${out}.XXXXXX")"
trap 'rm -f "$tmp"' EXIT

awk '
# ---------------------------------------------------------------- libraries
# One row per library, in the order the catalogue shows them.
BEGIN {
  nlib = 5
  split("eels.aux gels.aux xels.aux dels.aux gmes.aux", lfile, " ")
  split("ece gce xce dce gme", lhead, " ")
  split("eelement gelement xelement delement gmelement", lstmt, " ")
  ltitle[1] = "Electrical elements"
  ltitle[2] = "Control blocks"
  ltitle[3] = "Explicit (x) blocks"
  ltitle[4] = "Digital elements"
  ltitle[5] = "Mixed elements"
  lwhat[1] = "an electrical entry"
  lwhat[2] = "a control entry"
  lwhat[3] = "an x entry"
  lwhat[4] = "a digital entry"
  lwhat[5] = "a mixed entry"
  # Terminal sections: keyword, then what the statement connects them to.
  lterm[1] = "mainnodes:|nodes;ind_nodes:|independent nodes;ind_branches:|independent branches (an eelement name each);digital_nodes:|digital nodes;main_var:|control variables;xvar:|x variables;ind_nodes_ac:|AC independent nodes;ind_branches_ac:|AC independent branches (an eelement name each)"
  lterm[2] = "mainvars:|control variables;xvars:|x variables"
  lterm[3] = "main_vars:|x variables;gvars:|control variables"
  lterm[4] = "mainnodes:|digital nodes;analog_nodes:|electrical nodes"
  lterm[5] = "mainnodes_anlg:|electrical nodes;main_var:|control variables;mainnodes_dgtl:|digital nodes"
  # Output sections: keyword, then the analysis they serve ("" for the time-domain ones).
  lout[1] = "outvar:|;outvar_ac:|AC"
  lout[2] = "outvar:|;outvar_ac:|AC"
  lout[3] = "outvar:|;outvar_ac:|AC"
  lout[4] = "outvar:|"
  lout[5] = "outvar_anlg:|;outvar_dgtl:|digital;outvar_ac:|AC"
  # Parameter sections a statement may give: keyword, then their kind.
  lprm[1] = "rparms:|real;iparms:|integer;sparms:|string;stparms:|start-up value;igparms:|initial guess"
  lprm[2] = lprm[1]
  lprm[3] = "rparms:|real;iparms:|integer;sparms:|string;stparms:|initial guess"
  lprm[4] = "rparms:|real;iparms:|integer;sparms:|string;stparms:|start-up value (integer);igparms:|initial guess (integer)"
  lprm[5] = "rparms:|real;iparms:|integer;sparms:|string;stparms_anlg:|analog start-up value;igparms_anlg:|analog initial guess;stparms_dgtl:|digital start-up value;igparms_dgtl:|digital initial guess"
  # Header flags and what they tell a user.
  split("allow_ac compute_acp compute_noisep compute_rparms postprocessor postprocessor_ac", flagw, " ")
  flagt["allow_ac"] = "has an AC (small-signal) model"
  flagt["compute_acp"] = "computes its AC parameters at the operating point"
  flagt["compute_noisep"] = "computes its noise parameters"
  flagt["compute_rparms"] = "computes its real parameters before each run"
  flagt["postprocessor"] = "post-processing entry: its outputs come from the written result files"
  flagt["postprocessor_ac"] = "AC post-processing entry: its outputs come from the written AC result files"
  n = 0
}

FNR == 1 {
  flush()
  lib = 0
  for (i = 1; i <= nlib; i++) {
    m = FILENAME
    sub(/.*\//, "", m)
    if (m == lfile[i]) lib = i
  }
  inentry = 0; insrc = 0; cbuf = ""; stmt = ""; stmtc = ""
}

{ sub(/\r$/, "") }

# A "+" line continues the statement before it.
/^\+/ { stmt = stmt " " substr($0, 2); next }

# Blank lines and "#" lines are skipped; a comment block that touches the
# next statement is what that statement carries.
/^[ \t]*$/ { cbuf = ""; next }
/^#/ { cbuf = cbuf "\n" $0; next }

{ flush(); stmt = $0; stmtc = cbuf; cbuf = "" }

END {
  flush()
  write_catalogue()
}

# ------------------------------------------------------------ statements
function flush(    w, nw, key, i, rest) {
  if (stmt == "") return
  nw = split(stmt, w, /[ \t=]+/)
  if (w[1] == "") { for (i = 1; i < nw; i++) w[i] = w[i + 1]; nw-- }
  stmt = ""
  if (nw == 0) return
  if (insrc) {
    if (w[1] == "endC" || w[1] == "endfortran") insrc = 0
    return
  }
  if (!inentry) {
    if (w[1] == lhead[lib] && nw >= 3) open_entry(w, nw)
    return
  }
  if (w[1] == "end" lhead[lib]) { inentry = 0; return }
  if (w[1] == "C:" || w[1] == "fortran:") { insrc = 1; return }
  key = w[1]
  if (key !~ /:$/ || ((n, key) in sec)) return
  rest = ""
  for (i = 2; i <= nw; i++) rest = rest (i > 2 ? " " : "") w[i]
  sec[n, key] = rest
}

function open_entry(w, nw,    i, f, d, lines, nl, k, start) {
  n++
  inentry = 1
  elib[n] = lib
  ename[n] = w[3]
  nent[lib]++
  ent[lib, nent[lib]] = n
  kinds[w[3]] = kinds[w[3]] " " n
  f = ""
  for (i = 4; i < nw; i++)
    if ((w[i] in flagt) && w[i + 1] == "yes" && index(" " f " ", " " w[i] " ") == 0)
      f = f (f == "" ? "" : " ") w[i]
  eflags[n] = f
  # The description: the comment lines from the one that begins "# NAME:".
  d = ""
  nl = split(stmtc, lines, "\n")
  start = 0
  for (k = 1; k <= nl; k++)
    if (index(lines[k], "# " w[3] ":") == 1) start = k
  if (start > 0) {
    for (k = start; k <= nl; k++) {
      sub(/^#[ \t]*/, "", lines[k])
      d = d (d == "" ? "" : " ") lines[k]
    }
    d = substr(d, length(w[3]) + 2)
    sub(/^[ \t]+/, "", d)
    sub(/[ \t]+$/, "", d)
  }
  # Markdown would read "*" pairs as emphasis and "<" as markup.
  gsub(/[*<]/, "\\\\&", d)
  edesc[n] = d
}

# ------------------------------------------------------------ writing
# The anchor a Markdown viewer gives a heading: lower case, punctuation
# dropped, blanks as "-".
function slug(h) {
  h = tolower(h)
  gsub(/[^a-z0-9 _-]/, "", h)
  gsub(/ /, "-", h)
  return h
}
function lib_heading(L) { return ltitle[L] " (" lstmt[L] ", " lfile[L] ")" }
function anchor(e) { return ename[e] "-" lstmt[elib[e]] }
function link(e) { return "[" ename[e] " (" lstmt[elib[e]] ")](#" anchor(e) ")" }

# "a b c" as "`a`, `b`, `c`"
function code_list(s,    a, k, na, r) {
  na = split(s, a, " ")
  r = ""
  for (k = 1; k <= na; k++) r = r (k > 1 ? ", " : "") "`" a[k] "`"
  return r
}

# Pairs "a 1 b 2" as "`a=1`, `b=2`"
function pair_list(s,    a, k, na, r) {
  na = split(s, a, " ")
  r = ""
  for (k = 1; k + 1 <= na; k += 2) r = r (k > 1 ? ", " : "") "`" a[k] "=" a[k + 1] "`"
  return r
}

# The output names of a pair section, as a statement names them: "v_of_NAME".
function out_list(s,    a, k, na, r) {
  na = split(s, a, " ")
  r = ""
  for (k = 1; k + 1 <= na; k += 2) r = r (k > 1 ? ", " : "") "`" a[k] "_of_NAME`"
  return r
}

function out_names(s,    a, k, na, r) {
  na = split(s, a, " ")
  r = ""
  for (k = 1; k + 1 <= na; k += 2) r = r " " a[k]
  return r
}

function write_entry(e,    L, parts, np, k, kv, t, line, o, dc, prev, nk, oth, j, od) {
  L = elib[e]
  print ""
  print "### " ename[e] " (" lstmt[L] ")"
  print ""
  print (edesc[e] != "" ? toupper(substr(edesc[e], 1, 1)) substr(edesc[e], 2) : "(No description yet.)")
  # Entries of the same name in the other libraries.
  nk = split(kinds[ename[e]], oth, " ")
  if (nk > 1) {
    line = ""
    for (j = 1; j <= nk; j++) {
      if (oth[j] + 0 == e) continue
      line = line (line == "" ? "Also " : "; also ") lwhat[elib[oth[j]]] ": see " link(oth[j] + 0)
    }
    print ""
    print line "."
  }
  print ""
  # Terminals.
  line = ""
  np = split(lterm[L], parts, ";")
  for (k = 1; k <= np; k++) {
    split(parts[k], kv, "|")
    t = sec[e, kv[1]]
    if (t != "") line = line (line == "" ? "" : "; ") kv[2] " " code_list(t)
  }
  print "- Terminals: " (line == "" ? "none" : line)
  # Outputs; an AC list equal to the time-domain one is said once.
  line = ""
  dc = ""
  np = split(lout[L], parts, ";")
  for (k = 1; k <= np; k++) {
    split(parts[k], kv, "|")
    t = sec[e, kv[1]]
    if (t == "") continue
    if (kv[1] == "outvar:") dc = out_names(t)
    if (kv[2] == "AC" && out_names(t) == dc) {
      line = line " (the same in AC analysis)"
      continue
    }
    o = out_list(t)
    line = line (line == "" ? "" : "; ") (kv[2] == "" ? "" : "in " kv[2] " analysis ") o
  }
  print "- Outputs: " (line == "" ? "none" : line)
  # Parameters, by kind.
  line = ""
  np = split(lprm[L], parts, ";")
  for (k = 1; k <= np; k++) {
    split(parts[k], kv, "|")
    t = sec[e, kv[1]]
    if (t != "") line = line (line == "" ? "" : "; ") kv[2] " " pair_list(t)
  }
  print "- Parameters: " (line == "" ? "none" : line)
  if (L != 4 && L != 5) {
    t = sec[e, "rparms_derived:"]
    if (t != "") print "- Derived from the parameters (not given): " code_list(out_names(t))
  }
  if (eflags[e] != "") {
    line = ""
    np = split(eflags[e], parts, " ")
    for (k = 1; k <= np; k++) line = line (line == "" ? "" : "; ") flagt[parts[k]]
    print "- Notes: " line "."
  }
}

function write_catalogue(    L, k, e, line, nm, a, na, j, dup, ndup, sorted, i) {
  print "# Circuit-element catalogue"
  print ""
  print "Every circuit element that a circuit file can place, one entry of the master"
  print "circuit-element libraries in `library/` each. This file is generated: do not"
  print "edit it. Change the libraries (the `# name: description` comment before each"
  print "entry gives its description) and run"
  print ""
  print "    bash library/make_catalogue.sh"
  print ""
  print "The test `library_catalogue_current` fails while this file differs from what"
  print "the script writes."
  print ""
  print "A circuit file places an entry with the statement of its library, for example"
  print "`gelement type=sum_2 name=s1 x0=a x1=b y=c k1=-1`: `type` names the entry, each"
  print "terminal is a pair of the terminal name and a net or variable of the circuit"
  print "(all required), and each parameter a pair of its name and value (optional, the"
  print "default otherwise). An output is named in an `outvar:` statement as the"
  print "output name, `_of_` and the instance name, for example `y_of_s1`; every real"
  print "parameter of an instance can be named the same way (`k1_of_s1`), and an"
  print "electrical instance also offers `pwr_elec_of_NAME`."
  print ""
  print "| library | statement | entries | terminals |"
  print "| --- | --- | --- | --- |"
  for (L = 1; L <= nlib; L++) {
    line = ""
    na = split(lterm[L], a, ";")
    for (j = 1; j <= na; j++) { sub(/^[^|]*\|/, "", a[j]); line = line (j > 1 ? ", " : "") a[j] }
    print "| [" lfile[L] "](#" slug(lib_heading(L)) ") | `" lstmt[L] "` | " nent[L] + 0 " | " line " |"
  }
  # Names that more than one library holds.
  ndup = 0
  for (L = 1; L <= nlib; L++)
    for (k = 1; k <= nent[L]; k++) {
      e = ent[L, k]
      if (split(kinds[ename[e]], a, " ") > 1 && !(ename[e] in seen)) {
        seen[ename[e]] = 1
        dup[++ndup] = ename[e]
      }
    }
  # Sorted by name (insertion sort: the list is short).
  for (i = 2; i <= ndup; i++) {
    nm = dup[i]
    for (j = i - 1; j >= 1 && dup[j] > nm; j--) dup[j + 1] = dup[j]
    dup[j + 1] = nm
  }
  if (ndup > 0) {
    print ""
    print "## Names in more than one library"
    print ""
    print "These names stand for different entries in different libraries; the"
    print "statement keyword (`type=` of an `eelement` or of a `gelement`, ...) selects one."
    print ""
    print "| name | entries |"
    print "| --- | --- |"
    for (i = 1; i <= ndup; i++) {
      na = split(kinds[dup[i]], a, " ")
      line = ""
      for (j = 1; j <= na; j++) line = line (j > 1 ? ", " : "") link(a[j] + 0)
      print "| " dup[i] " | " line " |"
    }
  }
  for (L = 1; L <= nlib; L++) {
    print ""
    print "## " lib_heading(L)
    print ""
    if (nent[L] + 0 == 0) {
      print "No entries yet."
      continue
    }
    print "Statement `" lstmt[L] "`, " nent[L] " entries:"
    line = ""
    for (k = 1; k <= nent[L]; k++) {
      e = ent[L, k]
      line = line (k > 1 ? " ·\n" : "") "[" ename[e] "](#" anchor(e) ")"
    }
    print line
    for (k = 1; k <= nent[L]; k++) write_entry(ent[L, k])
  }
}
' "$here/eels.aux" "$here/gels.aux" "$here/xels.aux" "$here/dels.aux" "$here/gmes.aux" >"$tmp"

mv "$tmp" "$out"
trap - EXIT
