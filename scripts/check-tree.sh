#!/usr/bin/env bash
# Checks that the tree keeps its shape: formatted with the repository's
# .clang-format, the core free of the windows, and includes that only go
# down the layers (no folder includes one above it or beside it).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
status=0

mapfile -t sources < <(find src tests bench tools \( -name '*.cpp' -o -name '*.h' \) | sort)
if ! clang-format --dry-run -Werror "${sources[@]}" 2>/tmp/lorvanik-format.$$; then
  echo "Not formatted with .clang-format (run: clang-format -i FILE):"
  grep -o '^[^:]*\.\(cpp\|h\)' /tmp/lorvanik-format.$$ | sort -u | sed 's/^/  /'
  status=1
fi
rm -f /tmp/lorvanik-format.$$

# Layers, lowest first; a folder may include its own files and those of
# lower layers only.
rank() {
  case "$1" in
    core/base) echo 0 ;;
    core/prefs) echo 1 ;;
    core/gpx) echo 2 ;;
    core/report | core/update) echo 3 ;;
    cli | gui/common) echo 10 ;;
    gui/map) echo 11 ;;
    gui/prefs | gui/preview | gui/update | gui/challenges) echo 12 ;;
    gui/shell) echo 13 ;;
    app) echo 14 ;;
    *) echo "" ;;
  esac
}

while IFS= read -r file; do
  rel="${file#src/}"
  folder="$(dirname "$rel")"
  from="$(rank "$folder")"
  if [ -z "$from" ]; then
    echo "$file: folder $folder has no place among the layers"
    status=1
    continue
  fi
  while IFS= read -r target; do
    tfolder="$(dirname "$target")"
    [ "$tfolder" = "$folder" ] && continue
    to="$(rank "$tfolder")"
    [ -z "$to" ] && continue
    if [ "$to" -ge "$from" ]; then
      echo "$file includes $target: $tfolder is not below $folder"
      status=1
    fi
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find src \( -name '*.cpp' -o -name '*.h' \) | sort)

# Only the application object and the program's start reach the running application.
if grep -rln 'App::Instance()' src | grep -v -e '^src/gui/shell/app\.\(h\|cpp\)$' -e '^src/app/'; then
  echo "^ call App::Instance(); services report back through signals instead"
  status=1
fi

[ "$status" -eq 0 ] && echo "Tree: formatted, layers kept."
exit "$status"
