#!/usr/bin/env bash
# Copies the program's default catalogue content (build/content, or $VORLIN_BUILD_DIR/content)
# into the user's application data folder, the folder Qt gives the program "Vorlin":
# ${XDG_DATA_HOME:-$HOME/.local/share}/Vorlin. Only missing files are copied: a file that is
# already there stays exactly as the user left it (an edited catalogue keeps its edits and the
# entries the user took out), and nothing is ever deleted.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
content="${VORLIN_BUILD_DIR:-$root/build}/content"
data_home="${XDG_DATA_HOME:-$HOME/.local/share}"
target="$data_home/Vorlin"

[[ -d "$content" ]] || { echo "install-content: no content in $content; run scripts/build.sh" >&2; exit 1; }
mkdir -p "$target"

copied=0
kept=0
# Build stamps (".<tool>.stamp") belong to the build, not to the user.
while IFS= read -r -d '' file; do
    relative="${file#"$content"/}"
    destination="$target/$relative"
    if [[ -e "$destination" || -L "$destination" ]]; then
        kept=$((kept + 1))
        continue
    fi
    mkdir -p "$(dirname "$destination")"
    # Copy under a temporary name first, so an interrupted run never leaves a half file
    # that the next run would take for the user's.
    partial="$destination.part.$$"
    cp -- "$file" "$partial"
    mv -n -- "$partial" "$destination"
    rm -f -- "$partial"
    copied=$((copied + 1))
done < <(find "$content" -type f ! -name '.*.stamp' -print0)

echo "install-content: $copied files copied into $target, $kept already there"
