#!/usr/bin/env bash
# Creates the project's Wine prefix under build/ (never ~/.wine), or brings an older one up
# to date: Chinese locale, the card's face names and the dialog and GUI faces mapped to
# installed CJK fonts with outlines at every size, grey-scale font smoothing, Marlett for
# the caption buttons, and Wine's own window decoration and management (no window manager
# under Xvfb).
set -euo pipefail
. "$(dirname "$0")/wine-env.sh"
# Raise `version` whenever the settings below change: prefixes made before are updated.
version=3
stamp=$WINEPREFIX/.tarvokdiy-ready
[ "$(cat "$stamp" 2>/dev/null)" = "$version-dpi$TARVOK_DPI" ] && exit 0
# A prefix at another DPI starts as a copy of the 96-dpi one (much faster than wineboot).
if [ "$TARVOK_DPI" != 96 ] && [ ! -f "$WINEPREFIX/system.reg" ] && [ -z "${TARVOK_WINEPREFIX:-}" ]; then
  TARVOK_DPI=96 bash "$0"
  rm -rf "$WINEPREFIX"
  cp -a "$root/build/wineprefix" "$WINEPREFIX"
  rm -f "$WINEPREFIX/.tarvokdiy-ready"
fi
mkdir -p "$WINEPREFIX"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  DISPLAY= wine wineboot -i >/dev/null 2>&1 || true
  wineserver -w
fi
add() { wine reg add "$1" /v "$2" /t "$3" /d "$4" /f >/dev/null 2>&1; }
# Faces, by the names the tool and Wine ask for. The fonts with embedded bitmaps or
# hinting that drops strokes at 12 px (AR PL UMing, WenQuanYi) are left out: Noto's CJK
# faces draw whole glyphs at every size. 宋体 stays a serif (Ming) face, 黑体 a sans
# face, 楷体 a brush face. The GUI font (MS Shell Dlg, which Wine sends on to SimSun for
# Chinese) and the dialogs' MS Shell Dlg 2 get the sans face, the most legible when small.
subst='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes'
add "$subst" 宋体 REG_SZ "Noto Serif CJK SC"
add "$subst" 宋体-PUA REG_SZ "Noto Serif CJK SC"
add "$subst" 新宋体 REG_SZ "Noto Serif CJK SC"
add "$subst" 黑体 REG_SZ "Noto Sans CJK SC"
add "$subst" 楷体_GB2312 REG_SZ "AR PL UKai CN"
add "$subst" SimSun REG_SZ "Noto Sans CJK SC"
add "$subst" NSimSun REG_SZ "Noto Sans CJK SC"
add "$subst" "MS Shell Dlg" REG_SZ "Noto Sans CJK SC"
add "$subst" "MS Shell Dlg 2" REG_SZ "Noto Sans CJK SC"
# Grey-scale anti-aliasing (type 1): smooth edges without colour fringes.
desktop='HKCU\Control Panel\Desktop'
add "$desktop" FontSmoothing REG_SZ 2
add "$desktop" FontSmoothingType REG_DWORD 1
add "$desktop" FontSmoothingGamma REG_DWORD 1400
add 'HKCU\Software\Wine\X11 Driver' Decorated REG_SZ N
# Windows left to a window manager wait two seconds for one whenever they hide: every
# closed dialog and message box would. `make run` on a desktop hands them to its manager.
add 'HKCU\Software\Wine\X11 Driver' Managed REG_SZ N
# The display's logical pixels per inch (Wine reads LogPixels; 96 is 100 %).
add "$desktop" LogPixels REG_DWORD "$TARVOK_DPI"
add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' LogPixels REG_DWORD "$TARVOK_DPI"
wineserver -w
cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
wineserver -k || true
echo "$version-dpi$TARVOK_DPI" >"$stamp"
echo "wine prefix ready in $WINEPREFIX"
