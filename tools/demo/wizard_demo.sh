#!/bin/sh
# The wizard demo: starts the local maker services and runs the installer built in
# the local flavour in a prefix of its own. With a display it is interactive;
# without one it runs under Xvfb with openbox, clicks through an install with
# xdotool, saves a screenshot of every page and window it passes into
# <build>/demo-shots/, runs a failing install and one of an older signed archive
# (refused) as well, and prints what was installed.
# Usage: wizard_demo.sh <build-dir> [--wine]
#   <build-dir>: the build of the local flavour; --wine: it is the Windows build, which runs
#   under wine64, each install in a Wine prefix of its own whose Root store trusts the local CA.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
platform=${2:-}
# Without a display, the whole demo runs again on a private one with openbox.
if [ -z "${DISPLAY:-}" ]; then
  exec sh "$root/tests/support/xvfb_session.sh" --wm -- sh "$0" "$@"
fi
skin=$build/skin/skin.zip
shots=$build/demo-shots
work=$build/demo-run
trust=$build/local-services

# --- the installer on its platform: started in a prefix, its layouts probed, its registry read
if [ "$platform" = --wine ]; then
  wine=/usr/lib/wine/wine64
  template=$build/wine-demo-prefix
  wine_in() { # <prefix> <program> [argument...]
    wine_prefix=$1; shift
    WINEPREFIX=$wine_prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" "$wine" "$@"
  }
  new_prefix() { # <prefix>: a copy of the template, made once, that trusts the local CA
    python3 "$root/tests/wine_gui/wine_desktop.py" make-template "$template" "$build/trust_in_root_store.exe" \
      "$trust/ca.pem" >/dev/null
    rm -rf "$1"
    cp -a "$template" "$1"
  }
  # exec: a run in the background is then the installer's own process, which kill reaches.
  run_setup() { WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" exec "$wine" "$build/ui/ovelstra_setup.exe"; }
  stop_prefixes() { for made in "$work"/prefix*; do WINEPREFIX=$made "${wine%64}server" -k 2>/dev/null || true; done; }
  # Wine's own processes may outlive a program and keep a pipe open: its output goes through
  # a file.
  wine_output() { # <prefix> <program> [argument...]
    wine_in "$@" >"$work/wine-output.txt" 2>/dev/null || true
    tr -d '\r' <"$work/wine-output.txt"
  }
  # The probe runs in the current install's prefix, whose Wine server is already up.
  probe() { wine_output "$prefix_now" "$build/tools/demo/layout_probe.exe" "Z:$skin" "$@"; }
  show_registry() { # <prefix>
    for key in 'HKLM\Software\Ovelstra' 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Ovelstra'; do
      if wine_in "$1" reg query "$key" /reg:32 >"$work/wine-output.txt" 2>/dev/null; then
        tr -d '\r' <"$work/wine-output.txt" | sed '/^$/d; s/^/  /'
      else
        echo "  (no $key)"
      fi
    done
  }
else
  new_prefix() { rm -rf "$1"; mkdir -p "$1"; }
  run_setup() { OVELSTRA_PREFIX=$1 exec "$build/ui/ovelstra_setup"; }
  stop_prefixes() { :; }
  probe() { "$build/tools/demo/layout_probe" "$skin" "$@"; }
  show_registry() { # <prefix>
    awk '/^\[/{show = ($0 ~ /\\Ovelstra\]$/)} show' "$1/system.reg" 2>/dev/null | sed 's/^/  /'
  }
fi

setting() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }

rm -rf "$work" "$shots"
mkdir -p "$work/files" "$shots"
cp "$build/demo-mirror/ovelstra.zip" "$build/demo-mirror/ovelstra.zip.minisig" "$work/files/"
pids=""
cleanup() {
  for pid in $pids; do kill "$pid" 2>/dev/null || true; done
  stop_prefixes
}
trap cleanup EXIT INT TERM

# --- the local services ------------------------------------------------------
behave() { # <mirror mode>: the version service names the primary mirror
  printf '{"version": {"mode": "answer", "body": "{\\"code\\":0,\\"durl\\":\\"http://%s/products/ovelstra.zip\\"}"},
 "mirror1": {"mode": "%s"}, "mirror2": {"mode": "%s"}, "mirror3": {"mode": "%s"}}\n' \
    "$(setting OVELSTRA_MIRROR1_HOST)" "$1" "$1" "$1" > "$work/behaviour.json"
}
behave file
python3 "$root/tools/local_services/local_services.py" \
  --version "$(setting OVELSTRA_VERSION_HOST)" --report "$(setting OVELSTRA_REPORT_HOST)" \
  --mirror1 "$(setting OVELSTRA_MIRROR1_HOST)" --mirror2 "$(setting OVELSTRA_MIRROR2_HOST)" \
  --mirror3 "$(setting OVELSTRA_MIRROR3_ADDR):8000" --cert "$trust/server.pem" --key "$trust/server.key" \
  --files "$work/files" --behaviour "$work/behaviour.json" --log "$work/requests.log" \
  --ready "$work/ready" --lifetime 900 &
pids="$pids $!"
waited=0
until [ -f "$work/ready" ]; do
  sleep 0.1; waited=$((waited + 1))
  [ $waited -lt 150 ] || { echo "The local services did not start." >&2; exit 1; }
done

# --- what an install left -----------------------------------------------------
show_install() { # <prefix>
  prefix=$1
  product="$prefix/drive_c/Program Files (x86)/Ovelstra"
  echo "== Files in C:\\Program Files (x86)\\Ovelstra"
  if [ -d "$product" ]; then (cd "$product" && find . -type f | sed 's|^\./|  |' | sort); else echo "  (none)"; fi
  echo "== Registry (HKEY_LOCAL_MACHINE, 32-bit view)"
  show_registry "$prefix"
  echo "== Shortcut on the all-users desktop"
  link="$prefix/drive_c/users/Public/Desktop/Ovelstra.lnk"
  if [ -f "$link" ]; then
    lnkinfo "$link" | grep -E 'Local path|Working directory|Description|Icon location' | sed 's/^\s*/  /'
  else
    echo "  (none)"
  fi
  echo "== Requests the maker's services received"
  python3 "$root/tools/local_services/show_requests.py" "$work/requests.log" | sed 's/^/  /'
}

wait_for_install_end() {
  waited=0
  until grep -q "/install_end" "$work/requests.log" 2>/dev/null; do
    sleep 0.2; waited=$((waited + 1))
    [ $waited -lt 300 ] || { echo "The install did not end." >&2; return 1; }
  done
}

show_install_end_error() { # the error field of the last install-end report
  echo "== The install-end report's error: $(python3 "$root/tools/local_services/show_requests.py" \
    --install-end-error "$work/requests.log")"
}

# --- interactive --------------------------------------------------------------
if [ -z "${OVELSTRA_XVFB_SESSION:-}" ]; then
  new_prefix "$work/prefix"
  echo "The installer is open on your display; the local services answer it."
  (run_setup "$work/prefix")
  show_install "$work/prefix"
  exit 0
fi

# --- headless: the private display with openbox, xdotool -------------------------
wait_for_window() { # <title>: prints the window once it is shown
  waited=0
  until window=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) && [ -n "$window" ]; do
    sleep 0.1; waited=$((waited + 1))
    [ $waited -lt 300 ] || { echo "No window \"$1\" appeared." >&2; return 1; }
  done
  echo "$window"
}

wait_for_height() { # <window> <height>
  waited=0
  until [ "$(xdotool getwindowgeometry --shell "$1" | sed -n 's/^HEIGHT=//p')" = "$2" ]; do
    sleep 0.1; waited=$((waited + 1))
    [ $waited -lt 600 ] || { echo "The wizard did not reach a height of $2." >&2; return 1; }
  done
}

click() { # <window> <layout> <control> [probe options]: clicks where the layout puts the control
  window=$1; layout=$2; control=$3; shift 3
  eval "$(xdotool getwindowgeometry --shell "$window")"
  set -- $(probe "$layout" "$WIDTH" "$HEIGHT" "$@" "$control")
  xdotool mousemove $((X + ($2 + $4) / 2)) $((Y + ($3 + $5) / 2)) click 1
}

shot() { # <window> <name>: once two pictures in a row agree, the window has settled
  xdotool mousemove 0 0
  import -window "$1" "ppm:$work/shot.ppm"
  waited=0
  until import -window "$1" "ppm:$work/shot-next.ppm" && cmp -s "$work/shot.ppm" "$work/shot-next.ppm"; do
    mv "$work/shot-next.ppm" "$work/shot.ppm"
    waited=$((waited + 1))
    [ $waited -lt 50 ] || break
  done
  convert "$work/shot.ppm" "$shots/$2.png"
  echo "  saved demo-shots/$2.png"
}

echo "== A successful install"
prefix_now=$work/prefix
new_prefix "$prefix_now"
run_setup "$prefix_now" >"$work/installer.log" 2>&1 &
pids="$pids $!"
wizard=$(wait_for_window OvelstraSetup)
shot "$wizard" 1-configuration
click "$wizard" install.xml btn_EULA --page wizard_setup_tab 0
shot "$(wait_for_window eulaTxt)" 2-licence
click "$(wait_for_window eulaTxt)" eula.xml btn_close
click "$wizard" install.xml btn_close --page wizard_setup_tab 0
shot "$(wait_for_window SmartMessageBox)" 3-exit-confirmation
click "$(wait_for_window SmartMessageBox)" msgBox.xml btn_cancel
path_area="--page wizard_setup_tab 0 --visible btn_show_more 0 --visible btn_hide_more 1"
click "$wizard" install.xml btn_show_more --page wizard_setup_tab 0
wait_for_height "$wizard" 475
shot "$wizard" 4-path-area
type_directory() {
  click "$wizard" install.xml edit_dir $path_area
  xdotool key --clearmodifiers ctrl+a BackSpace
  xdotool type --delay 20 "$1"
}
type_directory 'C:\No Such Folder'
click "$wizard" install.xml btn_install $path_area
shot "$(wait_for_window PathMessageBox)" 5-path-warning
click "$(wait_for_window PathMessageBox)" pathmsgbox.xml btn_ok
type_directory 'C:\Program Files (x86)'
click "$wizard" install.xml btn_install $path_area
wait_for_height "$wizard" 415
shot "$wizard" 6-progress
wait_for_height "$wizard" 339
shot "$wizard" 7-finish
click "$wizard" install.xml btn_exec --page wizard_setup_tab 2
if product=$(wait_for_window Ovelstra 2>/dev/null); then
  shot "$product" 8-product-started
else
  echo "  The product did not start (see the installer's log: $work/installer.log)."
fi
show_install "$prefix_now"

echo "== An install whose download mirrors all break off"
behave reset
: > "$work/requests.log"
prefix_now=$work/prefix-failed
new_prefix "$prefix_now"
run_setup "$prefix_now" >"$work/installer-failed.log" 2>&1 &
failed_setup=$!
pids="$pids $failed_setup"
wizard=$(wait_for_window OvelstraSetup)
click "$wizard" install.xml btn_install --page wizard_setup_tab 0
wait_for_install_end
shot "$wizard" 9-failed
show_install_end_error
show_install "$prefix_now"
# Its window would otherwise stand in for the next wizard.
kill "$failed_setup"
wait "$failed_setup" 2>/dev/null || true

echo "== An install of the same archive signed as the older release 9.2.100"
behave file
cp "$build/demo-mirror/older/ovelstra.zip" "$build/demo-mirror/older/ovelstra.zip.minisig" "$work/files/"
: > "$work/requests.log"
prefix_now=$work/prefix-older
new_prefix "$prefix_now"
run_setup "$prefix_now" >"$work/installer-older.log" 2>&1 &
pids="$pids $!"
wizard=$(wait_for_window OvelstraSetup)
click "$wizard" install.xml btn_install --page wizard_setup_tab 0
wait_for_install_end
shot "$wizard" 10-older-refused
show_install_end_error
show_install "$prefix_now"
echo "Screenshots: $shots"
