#!/usr/bin/env bash
# The program as a Linux user installs it: what `cmake --install` puts where, whether the desktop
# entry, icon and project file type are valid and name each other, whether the installed
# programs start, and, where cpack and dpkg-deb exist, what the Debian package holds and needs.
#   InstallTest.sh CMAKE CPACK BUILD_DIR PRESETS
set -uo pipefail
cmake=$1
cpack=$2
build=$3
presets=$4
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAILED $*"
    failures=$((failures + 1))
}

prefix="$work/prefix"
if ! "$cmake" --install "$build" --prefix "$prefix" > "$work/install.log" 2>&1; then
    cat "$work/install.log"
    echo "FAILED cmake --install"
    exit 1
fi

# Exactly these files, nothing more: no tools, test programs, libraries or headers.
app=share/applications/kivo-la.desktop
icon=share/icons/hicolor/scalable/apps/kivo-la.svg
mime=share/mime/packages/kivo-la.xml
expected=(bin/kivo-la bin/kivo-la-cli "$app" "$icon" "$mime")
preset_count=0
for preset in "$presets"/*.json; do
    expected+=("share/kivo-la/presets/$(basename "$preset")")
    preset_count=$((preset_count + 1))
done
[ "$preset_count" -gt 0 ] || fail "no presets in $presets"
printf '%s\n' "${expected[@]}" | sort > "$work/expected"
(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort) > "$work/installed"
if ! diff -u "$work/expected" "$work/installed" > "$work/list.diff"; then
    fail "installed files differ from the expected list (- missing, + unexpected):"
    sed -n '3,$p' "$work/list.diff" | grep '^[-+]' | head -20
fi
for program in kivo-la kivo-la-cli; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program is not executable"
done
for preset in "$presets"/*.json; do
    installed="$prefix/share/kivo-la/presets/$(basename "$preset")"
    if [ -f "$installed" ] && ! cmp -s "$preset" "$installed"; then
        fail "installed preset $(basename "$preset") differs from the source"
    fi
done

# The installed programs start and find their libraries; the command-line one measures an
# installed preset, its settings kept out of the prefix.
"$prefix/bin/kivo-la-cli" --help > /dev/null 2>&1 || fail "installed kivo-la-cli --help"
if ! (cd "$work" && "$prefix/bin/kivo-la-cli" --settings "$work/kivo-la.ini" \
    --simulate "$prefix/share/kivo-la/presets/resistor-8r2.json" sweep > "$work/sweep.out" 2>&1); then
    fail "installed kivo-la-cli cannot measure an installed preset:"
    head -5 "$work/sweep.out"
fi
QT_QPA_PLATFORM=offscreen "$prefix/bin/kivo-la" --help > "$work/gui-help.out" 2>&1 ||
    fail "installed kivo-la --help"
grep -q -- "--simulate" "$work/gui-help.out" || fail "installed kivo-la --help lacks its options"

# The desktop entry: valid, and naming the installed program, icon and project type.
entry="$prefix/$app"
if command -v desktop-file-validate > /dev/null; then
    # Hints are advice; errors and warnings are faults.
    desktop-file-validate "$entry" > "$work/validate.out" 2>&1
    status=$?
    if [ "$status" -ne 0 ] || grep -Eq '(error|warning):' "$work/validate.out"; then
        fail "desktop-file-validate:"
        cat "$work/validate.out"
    fi
else
    echo "desktop-file-validate not found; the desktop entry is checked by its keys only"
fi
key() { sed -n "s/^$1=//p" "$entry"; }
[ "$(key Name)" = "KIVO LA" ] || fail "desktop entry Name is '$(key Name)'"
[ -n "$(key GenericName)" ] || fail "desktop entry has no GenericName"
exec_line=$(key Exec)
[ -x "$prefix/bin/${exec_line%% *}" ] || fail "desktop entry Exec '$exec_line' is no installed program"
[[ "$exec_line" == *%[fFuU]* ]] || fail "desktop entry Exec '$exec_line' takes no file"
[ "$(key Icon)" = "$(basename "$icon" .svg)" ] || fail "desktop entry Icon '$(key Icon)' is not the installed icon"
mime_type=$(key MimeType)
mime_type=${mime_type%;}
[ "$mime_type" = "application/x-kivo-la-project" ] || fail "desktop entry MimeType is '$(key MimeType)'"

# The icon and the MIME description are well-formed XML; the shared MIME database built from the
# installed description maps *.laz to the type the desktop entry opens.
if command -v xmllint > /dev/null; then
    xmllint --noout "$prefix/$icon" "$prefix/$mime" 2> "$work/xmllint.out" || {
        fail "xmllint:"
        cat "$work/xmllint.out"
    }
    grep -q '<svg' "$prefix/$icon" || fail "the icon is no SVG image"
fi
if command -v update-mime-database > /dev/null; then
    mkdir -p "$work/mime"
    cp -r "$prefix/share/mime/packages" "$work/mime/"
    # It reports bad descriptions on its output but still exits 0; with its folder on the data
    # path it has nothing else to say.
    if ! XDG_DATA_DIRS="$work" update-mime-database "$work/mime" > "$work/mime.out" 2>&1 ||
        [ -s "$work/mime.out" ]; then
        fail "update-mime-database:"
        cat "$work/mime.out"
    fi
    grep -qx "[0-9]*:$mime_type:\*\.laz" "$work/mime/globs2" ||
        fail "the MIME database maps no *.laz to $mime_type"
else
    grep -q "<glob pattern=\"\*\.laz\"/>" "$prefix/$mime" || fail "the MIME description has no *.laz glob"
fi

# The Debian package: installs into /usr and declares what it needs.
if [ -x "$cpack" ] && command -v dpkg-deb > /dev/null && command -v dpkg-shlibdeps > /dev/null; then
    if ! "$cpack" -G DEB -B "$work/deb" --config "$build/CPackConfig.cmake" > "$work/cpack.log" 2>&1; then
        fail "cpack -G DEB:"
        tail -20 "$work/cpack.log"
    else
        deb=$(find "$work/deb" -maxdepth 1 -name 'kivo-la_*.deb' | head -1)
        if [ -z "$deb" ]; then
            fail "cpack made no kivo-la_*.deb"
        else
            dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|/$||' > "$work/deb-files"
            for file in "${expected[@]}"; do
                grep -qx "\./usr/$file" "$work/deb-files" || fail "the package lacks /usr/$file"
            done
            if grep -v '^\./usr' "$work/deb-files" | grep -qvx '\.'; then
                fail "the package installs outside /usr:"
                grep -v '^\./usr' "$work/deb-files" | grep -vx '\.' | head -5
            fi
            depends=$(dpkg-deb -f "$deb" Depends)
            # Library packages may carry a t64 suffix on newer releases.
            for package in 'libqt6widgets6(t64)?' 'libqt6core6(t64)?' 'libportaudio2(t64)?' \
                'qt6-qpa-plugins' 'fonts-liberation'; do
                pattern="(^|[ ,])$package([ ,(]|$)"
                [[ "$depends" =~ $pattern ]] || fail "Depends lacks $package: $depends"
            done
            for field in Maintainer Description Section Version Architecture; do
                [ -n "$(dpkg-deb -f "$deb" "$field")" ] || fail "the package has no $field"
            done
        fi
    fi
else
    echo "cpack, dpkg-deb or dpkg-shlibdeps not found; the Debian package is not checked"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "install layout, desktop entry, MIME type and package checked"
