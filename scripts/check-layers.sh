#!/usr/bin/env bash
# Fails when a source file includes a header from a layer that is not
# beneath its own, so a wrong include is caught when it is written rather
# than when the link graph has already grown a cycle.
#
# Usage: scripts/check-layers.sh      (from anywhere; checks the whole tree)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# The layers, each with the layers it sits on directly. A file may include
# from its own layer and from every layer beneath it, however deep; two
# layers where neither sits on the other may not include each other. A
# folder is a layer unless one of its subfolders is listed: the longest
# listed folder a file is in is its layer. tests/ and bench/ sit on
# everything and are not checked.
layers='
# The processor query and the vector helpers: nothing of ours beneath.
simd :
# Plain containers and the mutex, which every library uses.
framework/containers :
# Files replaced whole through a temporary file: the system calls alone, so
# the plug-in preset files and the program outputs share them.
framework/files :
# The Mac and host stand-ins over Linux and X11; they ask only the processor.
platform : simd
# Parameters, presets and the plug-in base object: host-independent, no
# platform.
framework : framework/containers framework/files
# Drawing into bitmaps; text through the platform stand-ins fonts. No
# signal processing: lice and dsp stay apart.
lice : platform framework/containers simd
# Signal processing: no drawing, no platform, no parameter objects.
dsp : framework/containers simd
# The editor graphics core and controls: drawing (lice) driven by the
# framework parameters, in the platform windows.
graphics : lice framework
# The audio path: runs from plain settings on dsp; it draws nothing and
# knows no control.
plugin/engine : dsp
# The plug-in object: turns parameters into engine settings and owns the
# editor graphics object.
plugin/controller : plugin/engine framework graphics
# The editor layout, menus and display: reach the plug-in through its
# parameters and the controller.
editor : plugin/controller graphics
# The host SDK library and its views: only the platform stand-ins, nothing
# of the plug-in.
rtas/library : platform
rtas/views : rtas/library
# The host binding: the one place that sees both the host library and the
# plug-in.
rtas/binding : rtas/views editor
# The programs: the command-line host, the stand-in host and the artwork
# generator.
tools : rtas/binding
'

# Includes that break the order today, each with why it stays for now. An
# entry no longer needed is reported, so the list only shrinks.
exceptions='
# The base object attaches, redraws and deletes the editor graphics core,
# which calls back into it: the two link as a cycle.
framework/IPlugBase.cpp graphics/IGraphics.h
# The plug-in class derives from the host binding wrapper and from the
# editor GUI-scale interface, builds the editor layout and pushes the
# display state into the scope.
plugin/controller/Brimlow.h rtas/binding/IPlugRTAS.h
plugin/controller/Brimlow.h editor/IPlugGUIScale.h
plugin/controller/Brimlow.cpp editor/EditorLayout.h
plugin/controller/BrimlowAnalyzerOperations.cpp editor/display/IScope.h
plugin/controller/BrimlowBandEditing.cpp editor/display/IScope.h
plugin/controller/BrimlowCommandTags.cpp editor/IAnalyzerMenu.h
plugin/controller/BrimlowCommandTags.cpp editor/display/IScope.h
plugin/controller/BrimlowDisplay.cpp editor/BandControlGreying.h
plugin/controller/BrimlowDisplay.cpp editor/display/IScope.h
plugin/controller/BrimlowEditorSync.cpp editor/EditorLayout.h
plugin/controller/BrimlowEditorSync.cpp editor/display/IScope.h
plugin/controller/BrimlowGlobalParams.cpp editor/display/IScope.h
plugin/controller/BrimlowViewOperations.cpp editor/display/IScope.h
'

declare -A beneath=()  # layer -> the layers it sits on directly
names=()
while read -r name colon rest; do
  case $name in '' | '#'*) continue ;; esac
  if [ "$colon" != ":" ]; then
    echo "check-layers: bad layer line: $name $colon $rest" >&2
    exit 2
  fi
  beneath[$name]=$rest
  names+=("$name")
done <<<"$layers"

# Every layer reachable downwards from one, itself included.
declare -A allowed=()
reach() {
  local layer=$1 under
  for under in ${beneath[$layer]}; do
    if [ -z "${beneath[$under]+x}" ]; then
      echo "check-layers: $layer sits on $under, which is no layer" >&2
      exit 2
    fi
    case " $closure " in *" $under "*) continue ;; esac
    closure+=" $under"
    reach "$under"
  done
}
for name in "${names[@]}"; do
  closure=" $name"
  reach "$name"
  allowed[$name]="$closure "
done

if git rev-parse --git-dir >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.h' '*.hpp' '*.c' '*.cc' '*.cpp' '*.inl' | grep -Ev '^(tests|bench)/')
else
  mapfile -t files < <(find . -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cc' \
    -o -name '*.cpp' -o -name '*.inl' \) -not -path './tests/*' -not -path './bench/*' -not -path './build*' |
    sed 's|^\./||')
fi

# One stream for awk: L the layers with all they may include, E the
# exceptions, F the files, I every include (file, line, header).
{
  for name in "${names[@]}"; do echo "L $name${allowed[$name]}"; done
  while read -r file header; do
    case $file in '' | '#'*) continue ;; esac
    echo "E $file $header"
  done <<<"$exceptions"
  printf 'F %s\n' "${files[@]}"
  grep -HnoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<][^">]+[">]' "${files[@]}" |
    sed -E 's/^([^:]+):([0-9]+):.*include[[:space:]]*["<]([^">]+)[">]$/I \1 \2 \3/'
} | awk '
  # The longest listed folder a path is in.
  function layer_of(path,   i, best) {
    best = ""
    for (i = 1; i <= n; i++) {
      if (index(path, name[i] "/") == 1 && length(name[i]) > length(best)) best = name[i]
    }
    return best
  }
  function dir_of(path) { sub(/\/[^\/]*$/, "", path); return path }
  $1 == "L" { name[++n] = $2; for (i = 2; i <= NF; i++) ok[$2, $i] = 1; next }
  $1 == "E" { excepted[$2 " " $3] = 1; next }
  $1 == "F" {
    files++
    layer[$2] = layer_of($2)
    if (layer[$2] == "") { print $2 ": in no layer (add its folder to the table in scripts/check-layers.sh)"; bad++ }
    next
  }
  $1 == "I" {
    from = layer[$2]
    if (from == "") next
    # By path from the top of the tree ("dsp/fft/FFT.h"), else beside the file.
    to = layer_of($4)
    if (to == "") next  # a system header, or one beside the file: its own layer
    if ((from, to) in ok) next
    if (($2 " " $4) in excepted) { used[$2 " " $4] = 1; next }
    print $2 ":" $3 ": includes " $4 " (" to "), which is not beneath " from
    bad++
  }
  END {
    for (key in excepted) {
      if (!(key in used)) print "check-layers: no longer needed, remove it from the exceptions: " key
      else kept++
    }
    if (bad) { print "check-layers: " bad " include(s) against the layer order"; exit 1 }
    print "check-layers: " files " files, every include beneath its layer (" kept + 0 " known exceptions)"
  }
'
