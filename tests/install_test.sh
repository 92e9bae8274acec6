#!/bin/sh
# install_test.sh CMAKE BUILD DISKORY_CLI
#
# Installs the build tree BUILD into a new prefix and checks what lands there: the programs, the
# file type, the desktop entries, the icons at every size, the metainfo, the manual pages and the
# completions. The desktop entries and metainfo must pass desktop-file-validate and appstreamcli
# without an error or a warning; with the prefix's share on XDG_DATA_DIRS, after
# update-mime-database and update-desktop-database, a catalogue file must have the catalogue type,
# and diskory must be the program that opens it.
set -u
cmake=$1
build=$2
diskory_cli=$3

status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}

# Every tool, and the package that brings it (all of them in `make deps`).
missing=
for pair in desktop-file-validate:desktop-file-utils update-desktop-database:desktop-file-utils \
            appstreamcli:appstream update-mime-database:shared-mime-info xdg-mime:xdg-utils \
            mimetype:libfile-mimeinfo-perl bash:bash zsh:zsh man:man-db; do
    command -v "${pair%%:*}" > /dev/null || missing="$missing ${pair#*:}"
done
[ -r /usr/share/bash-completion/bash_completion ] || missing="$missing bash-completion"
if [ -n "$missing" ]; then
    echo "FAIL: the packages$missing are missing; make deps installs them" >&2
    exit 1
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
if ! "$cmake" --install "$build" --prefix "$prefix" > "$tmp/install.log" 2>&1; then
    cat "$tmp/install.log" >&2
    fail "cmake --install failed"
    exit 1
fi
share=$prefix/share

# 1. What lands where.
for file in bin/diskory bin/diskory-cli bin/vardel bin/vardel-cli; do
    [ -x "$prefix/$file" ] || fail "$file is not installed"
done
for file in mime/packages/org.diskory.Diskory.xml \
            applications/org.diskory.Diskory.desktop applications/org.diskory.Vardel.desktop \
            metainfo/org.diskory.Diskory.metainfo.xml metainfo/org.diskory.Vardel.metainfo.xml \
            icons/hicolor/scalable/apps/org.diskory.Diskory.svg \
            icons/hicolor/scalable/apps/org.diskory.Vardel.svg \
            man/man1/diskory.1 man/man1/diskory-cli.1 man/man1/vardel.1 man/man1/vardel-cli.1 \
            bash-completion/completions/diskory-cli bash-completion/completions/vardel-cli \
            zsh/site-functions/_diskory-cli zsh/site-functions/_vardel-cli \
            diskory/translations/diskory_de.qm diskory/translations/vardel_de.qm; do
    [ -s "$share/$file" ] || fail "share/$file is not installed"
done

# The PNG icons: each NxN pixels, as its folder says (width and height are bytes 16 to 23).
for id in org.diskory.Diskory org.diskory.Vardel; do
    for size in 16 24 32 48 64 128 256; do
        png=$share/icons/hicolor/${size}x${size}/apps/$id.png
        if [ ! -s "$png" ]; then
            fail "the ${size}px icon $id.png is not installed"
            continue
        fi
        dimensions=$(od -An -tu1 -j16 -N8 "$png" \
            | awk '{ printf "%dx%d", (($1 * 256 + $2) * 256 + $3) * 256 + $4, (($5 * 256 + $6) * 256 + $7) * 256 + $8 }')
        [ "$dimensions" = "${size}x${size}" ] || fail "$png is $dimensions pixels"
    done
done

# 2. The desktop entries: valid, opening a file with %f, naming the file type and the icon.
for entry in "$share"/applications/*.desktop; do
    desktop-file-validate "$entry" > "$tmp/validate" 2>&1 || true
    if [ -s "$tmp/validate" ]; then
        fail "desktop-file-validate reports on $(basename "$entry"):"
        cat "$tmp/validate" >&2
    fi
done
diskory_entry=$share/applications/org.diskory.Diskory.desktop
grep -qx 'Exec=diskory %f' "$diskory_entry" || fail "the diskory entry does not run 'diskory %f'"
grep -qx 'MimeType=application/x-diskory-catalogue;' "$diskory_entry" \
    || fail "the diskory entry does not name application/x-diskory-catalogue"
grep -qx 'Exec=vardel' "$share/applications/org.diskory.Vardel.desktop" || fail "the vardel entry does not run vardel"
for id in org.diskory.Diskory org.diskory.Vardel; do
    grep -qx "Icon=$id" "$share/applications/$id.desktop" || fail "$id.desktop does not name the icon $id"
done

# 3. The metainfo: no error and no warning, alone and against the installed tree (the launchable
# desktop entries, the icons).
for metainfo in "$share"/metainfo/*.metainfo.xml; do
    if ! appstreamcli validate --no-net "$metainfo" > "$tmp/validate" 2>&1 \
        || grep -Eq '^ *[EW]: ' "$tmp/validate"; then
        fail "appstreamcli validate reports on $(basename "$metainfo"):"
        cat "$tmp/validate" >&2
    fi
done
if ! appstreamcli validate-tree --no-net "$prefix" > "$tmp/validate" 2>&1 \
    || grep -Eq '^ *[EW]: ' "$tmp/validate"; then
    fail "appstreamcli validate-tree reports on the installed tree:"
    cat "$tmp/validate" >&2
fi

# 4. The file type and the program that opens it, as a desktop without a session of its own sees
# them: xdg-mime then asks the mimetype tool and reads the desktop database's mimeinfo.cache, so
# no mimeapps.list is needed. The user's own data and configuration are kept out.
mkdir -p "$tmp/home" "$tmp/data" "$tmp/config"
xdg() {
    env -i PATH="$PATH" HOME="$tmp/home" XDG_CURRENT_DESKTOP= XDG_DATA_HOME="$tmp/data" \
        XDG_CONFIG_HOME="$tmp/config" XDG_DATA_DIRS="$share:/usr/local/share:/usr/share" "$@"
}
xdg update-mime-database "$share/mime" || fail "update-mime-database $share/mime failed"
xdg update-desktop-database "$share/applications" || fail "update-desktop-database $share/applications failed"

mkdir -p "$tmp/tree/Docs"
echo text > "$tmp/tree/Docs/a.txt"
"$diskory_cli" scan "$tmp/tree" -o "$tmp/X.dkx" || fail "diskory-cli scan did not write X.dkx"
cp "$tmp/X.dkx" "$tmp/X.txt"
type=$(xdg xdg-mime query filetype "$tmp/X.dkx")
[ "$type" = application/x-diskory-catalogue ] || fail "xdg-mime gives X.dkx the type '$type'"
# The type has no content rule: the same bytes under another name are plain text.
type=$(xdg xdg-mime query filetype "$tmp/X.txt")
[ "$type" = text/plain ] || fail "xdg-mime gives X.txt, a catalogue by its content, the type '$type'"
default=$(xdg xdg-mime query default application/x-diskory-catalogue)
[ "$default" = org.diskory.Diskory.desktop ] || fail "xdg-mime opens catalogue files with '$default'"

# 5. The shells and man find what was installed where they look for it.
xdg bash -c '. /usr/share/bash-completion/bash_completion
             for program in diskory-cli vardel-cli; do
                 __load_completion "$program" && complete -p "$program" > /dev/null || exit 1
             done' > /dev/null 2>&1 \
    || fail "bash-completion does not load the completions from $share/bash-completion"
xdg zsh -f -c "fpath=($share/zsh/site-functions \$fpath); autoload -Uz compinit; compinit -u -D
               [[ \$_comps[diskory-cli] == _diskory-cli && \$_comps[vardel-cli] == _vardel-cli ]]" \
    || fail "compinit does not find the completions in $share/zsh/site-functions"
for page in diskory diskory-cli vardel vardel-cli; do
    found=$(MANPATH=$share/man man -w "$page" 2> /dev/null)
    [ "$found" = "$share/man/man1/$page.1" ] || fail "man -w $page finds '$found'"
done

[ "$status" = 0 ] && echo "install: everything in place and valid under $prefix"
exit "$status"
