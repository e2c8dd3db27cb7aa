#!/usr/bin/env bash
# Tries the README's two commands the way a new user on a fresh Debian 12
# would: builds a minimal bookworm root with debootstrap (the base system, git
# and sudo, nothing more) from this machine's Debian mirror, clones this
# checkout's HEAD into it for an ordinary user with sudo, and runs there
#   ./tools/install-deps.sh && ./tools/run.sh
#       on a virtual X display; passes on the program's self-check line
#   ./tools/install-deps.sh && TESSOR_TEST_STAGES="native page" ./tools/test.sh
#       the build, the native tests and the page's checks (the sanitizer and
#       fuzz stages are left to the main test run)
# The root is built anew on every run and removed on every exit; nothing is
# kept from one run to the next. Needs root (debootstrap, chroot, mounts).
# Logs go to build/fresh-machine/ (TESSOR_FRESH_DIR to put them elsewhere);
# TESSOR_FRESH_REV tries another commit than HEAD.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
work=${TESSOR_FRESH_DIR:-$src/build/fresh-machine}
user=tessor
phase_timeout=${TESSOR_FRESH_PHASE_TIMEOUT:-1500}

if [ "$(id -u)" -ne 0 ]; then
  echo "fresh-machine: needs root (debootstrap, chroot and mounts)" >&2
  exit 1
fi

started=$SECONDS
phase_started=$SECONDS
phase_name=
summary=()
phase() {
  if [ -n "$phase_name" ]; then summary+=("$(printf '%-40s %5d s' "$phase_name" $((SECONDS - phase_started)))"); fi
  phase_name=$1
  phase_started=$SECONDS
  [ -z "$1" ] || printf '\n==== fresh-machine: %s\n' "$1"
}

# "URI SUITE COMPONENTS..." for every enabled entry of apt's sources, one-line
# and deb822 formats both.
apt_sources() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk '$1 == "deb" {
      i = 2
      if ($i ~ /^\[/) { while ($i !~ /\]$/ && i < NF) i++; i++ }
      line = $i " " $(i + 1)
      for (j = i + 2; j <= NF; j++) line = line " " $j
      print line
    }' "$f"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk '
      function flush(  n, m, a, b, u, s) {
        if (types ~ /(^| )deb( |$)/ && enabled != "no") {
          n = split(uris, u, " "); m = split(suites, s, " ")
          for (a = 1; a <= n; a++) for (b = 1; b <= m; b++) print u[a], s[b], comps
        }
        types = uris = suites = comps = ""; enabled = "yes"
      }
      BEGIN { enabled = "yes" }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { flush(); next }
      /^[A-Za-z-]+:/ {
        key = tolower(substr($0, 1, index($0, ":") - 1)); val = substr($0, index($0, ":") + 1)
        gsub(/^[ \t]+|[ \t]+$/, "", val)
        if (key == "types") types = val; else if (key == "uris") uris = val
        else if (key == "suites") suites = val; else if (key == "components") comps = val
        else if (key == "enabled") enabled = tolower(val)
      }
      END { flush() }' "$f"
  done
}
# Only Debian's own bookworm suites: a third-party source (a newer Node.js,
# say) would hide exactly what this check is for.
debian_sources=$(apt_sources | awk '$2 ~ /^bookworm(-updates|-security)?$/' | awk '!seen[$0]++')
mirror=$(awk '$2 == "bookworm" { print $1; exit }' <<<"$debian_sources")
if [ -z "$mirror" ]; then
  echo "fresh-machine: no Debian bookworm mirror in /etc/apt/sources.list or /etc/apt/sources.list.d/" >&2
  exit 1
fi

host_tools=()
command -v debootstrap >/dev/null || host_tools+=(debootstrap)
command -v Xvfb >/dev/null || host_tools+=(xvfb)
if [ "${#host_tools[@]}" -gt 0 ]; then
  echo "fresh-machine: installing ${host_tools[*]} on this machine"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${host_tools[@]}"
fi

mkdir -p "$work"
# The physical path: it is what /proc/<pid>/root shows for the processes inside.
root=$(realpath "$(mktemp -d "$work/root.XXXXXX")")
chmod 755 "$root"
logs="$work/logs"
rm -rf "$logs"; mkdir -p "$logs"
mounts=()
xvfb_pid=
phase_pid=

# Processes whose root is the fresh root: whatever a phase left running.
kill_inside() {
  local p r
  for p in /proc/[0-9]*; do
    r=$(readlink "$p/root" 2>/dev/null) || continue
    if [ "$r" = "$root" ]; then kill "-$1" "${p#/proc/}" 2>/dev/null || true; fi
  done
}
# A phase's processes outside the root (debootstrap, timeout, chroot).
descendants() {
  local c
  for c in $(pgrep -P "$1"); do echo "$c"; descendants "$c"; done
}
still_mounted() {
  awk -v r="$root" '$2 == r || index($2, r "/") == 1 { found = 1 } END { exit !found }' /proc/mounts
}
cleanup() {
  local status=$?
  set +e
  trap - EXIT INT TERM
  phase "clean-up"
  local phase_pids=()
  [ -z "$phase_pid" ] || read -r -a phase_pids <<<"$phase_pid $(descendants "$phase_pid" | tr '\n' ' ')"
  [ "${#phase_pids[@]}" -eq 0 ] || kill -TERM "${phase_pids[@]}" 2>/dev/null
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null
  kill_inside TERM; sleep 1
  [ "${#phase_pids[@]}" -eq 0 ] || kill -KILL "${phase_pids[@]}" 2>/dev/null
  kill_inside KILL
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount -l "${mounts[i]}"; done
  if still_mounted; then
    echo "fresh-machine: something is still mounted under $root; left in place" >&2
    [ "$status" -ne 0 ] || status=1
  else
    rm -rf --one-file-system "$root" || { echo "fresh-machine: $root could not be removed" >&2; status=1; }
  fi
  phase ""
  printf '\n==== fresh-machine: times\n'
  printf '%s\n' "${summary[@]}"
  printf '%-40s %5d s\n' "total" $((SECONDS - started))
  [ "$status" -eq 0 ] && echo "fresh-machine: passed" || echo "fresh-machine: FAILED (status $status); logs in $logs" >&2
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Runs a phase's command with its output in a log; on failure shows its end.
# In the background, so that a signal reaches the trap at once rather than
# when the phase is over.
logged() {
  local name=$1; shift
  "$@" >"$logs/$name.log" 2>&1 </dev/null &
  phase_pid=$!
  local status=0
  wait "$phase_pid" || status=$?
  phase_pid=
  if [ "$status" -ne 0 ]; then
    tail -n 120 "$logs/$name.log"
    echo "fresh-machine: $name failed; the whole log is $logs/$name.log" >&2
    return 1
  fi
}

phase "debootstrap bookworm"
echo "mirror $mirror"
logged debootstrap debootstrap --variant=minbase --include=git,sudo bookworm "$root" "$mirror"
{
  echo "# The Debian sources of the machine that built this root."
  while read -r uri suite comps; do echo "deb $uri $suite $comps"; done <<<"$debian_sources"
} >"$root/etc/apt/sources.list"
# The network as this machine has it: name servers, hosts, and any local
# certificate authority its connections go through.
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
cp -L /etc/hosts "$root/etc/hosts"
extra_ca=
if compgen -G '/usr/local/share/ca-certificates/*.crt' >/dev/null; then
  mkdir -p "$root/usr/local/share/ca-certificates"
  cp /usr/local/share/ca-certificates/*.crt "$root/usr/local/share/ca-certificates/"
  mkdir -p "$root/etc/ssl"
  cat /usr/local/share/ca-certificates/*.crt >"$root/etc/ssl/machine-local-ca.pem"
  extra_ca=/etc/ssl/machine-local-ca.pem
fi
# Packages installed in a chroot must not start their services.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"

mount_in() {
  mount "$@"
  mounts+=("${*: -1}")
}
mount_in -t proc proc "$root/proc"
mount_in -t sysfs sysfs "$root/sys"
mount_in --bind /dev "$root/dev"
mount_in --bind /dev/pts "$root/dev/pts"
mount_in -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
mount_in -t tmpfs -o mode=755 tmpfs "$root/run"

phase "user with sudo, clean clone of HEAD"
chroot "$root" useradd --create-home --shell /bin/bash "$user"
echo "$user ALL=(ALL) NOPASSWD:ALL" >"$root/etc/sudoers.d/$user"
chmod 440 "$root/etc/sudoers.d/$user"
head=$(git -C "$src" rev-parse --verify "${TESSOR_FRESH_REV:-HEAD}^{commit}")
if [ -z "${TESSOR_FRESH_REV:-}" ] && [ -n "$(git -C "$src" status --porcelain --untracked-files=no)" ]; then
  echo "fresh-machine: the work tree has uncommitted changes; only HEAD ($head) is tried"
fi
clone="$root/home/$user/tessor-cabrel"
git clone --quiet --no-checkout "$src" "$clone"
git -C "$clone" checkout --quiet --detach "$head"
chroot "$root" chown -R "$user:$user" "/home/$user/tessor-cabrel"
echo "HEAD $head"

# Runs a command line as the user, in the clone, with a login's plain environment.
inside() {
  timeout --kill-after=30 "$phase_timeout" \
    chroot "$root" runuser -u "$user" -- env -i HOME="/home/$user" USER="$user" LOGNAME="$user" SHELL=/bin/bash \
      PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 ${CI:+CI="$CI"} ${extra_ca:+NODE_EXTRA_CA_CERTS="$extra_ca"} \
      bash -c "cd ~/tessor-cabrel && $1"
}

# A virtual display for the program, like the desktop session the README
# assumes; the root's clients reach it through the abstract X socket.
for display in $(seq 151 199); do
  if [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; then continue; fi
  Xvfb ":$display" -nolisten tcp -screen 0 1600x1000x24 >>"$logs/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do
    if [ -S "/tmp/.X11-unix/X$display" ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then break; fi
    sleep 0.2
  done
  if [ -S "/tmp/.X11-unix/X$display" ] && kill -0 "$xvfb_pid" 2>/dev/null; then break; fi
  kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; xvfb_pid=
done
if [ -z "$xvfb_pid" ]; then
  cat "$logs/xvfb.log"
  echo "fresh-machine: no virtual display could be started" >&2
  exit 1
fi
echo "display :$display"

phase "install-deps && run.sh (self-check)"
logged run inside "export DISPLAY=:$display TESSOR_CABREL_SELF_CHECK=1; ./tools/install-deps.sh && ./tools/run.sh"
answer=$(grep '^{"title"' "$logs/run.log" | tail -n 1 || true)
for expected in '"title":"Tessor Cabrel"' '"rendered":true' '"engine_info":{"schema_version":1' '"artifact_verified":true'; do
  if ! grep -qF -- "$expected" <<<"$answer"; then
    tail -n 60 "$logs/run.log"
    echo "fresh-machine: the program's self-check answer lacks $expected: ${answer:-no answer}" >&2
    exit 1
  fi
done
echo "self-check: $answer"
kill "$xvfb_pid"; wait "$xvfb_pid" 2>/dev/null || true; xvfb_pid=

phase "install-deps && test.sh (native, page)"
# The X servers of this machine share the abstract socket namespace with the
# root: their lock files tell the root's xvfb-run which displays are taken.
cp -a /tmp/.X*-lock "$root/tmp/" 2>/dev/null || true
logged test inside './tools/install-deps.sh && TESSOR_TEST_STAGES="native page" ./tools/test.sh'
grep -E 'tests passed|tests failed|Test Files|Tests  ' "$logs/test.log" || true
