#!/usr/bin/env bash
# Builds the Debian package from the build tree, holds it to lintian, unpacks it into a scratch
# root and runs the program from there: its verbs, its manual page, its modules and completion.
#   package_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8
unset KORVANIX_TOOL_MODULES DISPLAY WAYLAND_DISPLAY

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/out/korvanix_*.deb)
lintian --fail-on error,warning --tag-display-limit 0 "$deb" 2>&1 | grep -v 'root privileges' || true
lintian --fail-on error,warning "$deb" >/dev/null 2>&1 || { echo "lintian: errores o avisos"; exit 1; }

root="$work/root"
dpkg -x "$deb" "$root"
program="$root/usr/bin/korvanix"
"$program" --help >"$work/help"
version=$("$program" --version)
echo "$version"
expected="Módulos en $root/usr/lib/korvanix: chat, invoice, mail, schedule, system"
grep -qxF "$expected" <<<"$version" || { echo "se esperaba: $expected"; exit 1; }

# The synopsis of the page is the program's own usage, line by line.
page="$root/usr/share/man/man1/korvanix.1.gz"
MANWIDTH=400 man -l "$page" >"$work/page"
grep -q '^NOMBRE' "$work/page"
normalise() { sed -e 's/^Uso: //' -e 's/(abre la suite)//' -e 's/^ *//' -e 's/ *$//' -e 's/  */ /g'; }
normalise <"$work/help" >"$work/usage"
awk '/^SINOPSIS/ {on = 1; next} /^[^ ]/ {on = 0} on && NF' "$work/page" | normalise >"$work/synopsis"
diff -u "$work/usage" "$work/synopsis" || { echo "la sinopsis no es el uso del programa"; exit 1; }
# Every option of the usage is explained among the verbs.
awk '/^ÓRDENES/ {on = 1; next} /^[^ ]/ {on = 0} on' "$work/page" >"$work/verbs"
for option in $(grep -o -- '--[a-z]*' "$work/usage" | sort -u); do
    grep -q -- "^ *$option" "$work/verbs" || { echo "la página no explica $option"; exit 1; }
done
for verb in $(awk '$1 == "korvanix" && $2 !~ /^-/ {print $2}' "$work/usage"); do
    grep -q "^ *$verb " "$work/verbs" || { echo "la página no explica la orden $verb"; exit 1; }
done

# A bash that loads the completion offers the verbs, and each verb's options.
completion="$root/usr/share/bash-completion/completions/korvanix"
offered=$(bash --norc --noprofile -c "source '$completion'; COMP_WORDS=(korvanix ''); COMP_CWORD=1; _korvanix; echo \${COMPREPLY[*]}")
for verb in $(awk '$1 == "korvanix" && NF > 1 {print $2}' "$work/usage"); do
    grep -qw -- "$verb" <<<"$offered" || { echo "el completado no ofrece $verb"; exit 1; }
done
for verb in split join icons; do
    options=$(bash --norc --noprofile -c "source '$completion'; COMP_WORDS=(korvanix $verb --); COMP_CWORD=2; _korvanix; echo \${COMPREPLY[*]}")
    for option in $(grep "^korvanix $verb " "$work/usage" | grep -o -- '--[a-z]*'); do
        grep -qw -- "$option" <<<"$options" || { echo "el completado de $verb no ofrece $option"; exit 1; }
    done
done
echo "paquete correcto"
