#!/usr/bin/env bash
# The first walkthrough of a running server: log in, list the controllers,
# open a drive and a virtual drive, start a locate, long-poll the events while
# the simulator raises one. tools/serve.sh prints it; the walkthrough test
# (tests/walkthrough) runs it, each command as printed, and checks the answers.
#
#   walkthrough.sh settings <url> <install home> [<user> <password>] > <settings file>
#   walkthrough.sh print <settings file>   the settings and the commands, for a shell
#   walkthrough.sh run <settings file>     runs the commands in order, fails on an unexpected answer
set -euo pipefail

# One step in four fields: what it shows, the HTTP status of its answer, a text
# that answer holds (an extended regular expression) and its commands, a line
# each. The commands read the settings' variables only, in the shell that runs them.
# shellcheck disable=SC2016
steps=(
  "Log in; the cookie jar keeps the session" 200 '"accessLevel" : "FULLACCESS"'
  'curl -si -c "$jar" --json "$login" "$url/servers/0/login"'

  "The controllers" 200 '"type" : "CONTROLLER"'
  'curl -si -b "$jar" "$url/servers/0/controllers"'

  "Drive 8 of controller 0" 200 '"type" : "PHYSICAL-DEVICE"'
  'curl -si -b "$jar" "$url/servers/0/controllers/0/physicalDevices/8"'

  "Virtual drive 1 of controller 0" 200 '"type" : "VIRTUAL-DRIVE"'
  'curl -si -b "$jar" "$url/servers/0/controllers/0/virtualDrives/1"'

  "Start a locate of drive 10 (its LED blinks for 30 seconds)" 200 '"description" : "success"'
  'curl -si -b "$jar" --json '\''{"action": "START", "parameters": {"locateTimeInSec": 30}}'\'' "$url/servers/0/controllers/0/physicalDevices/10/operations/LOCATE"'

  "The simulator raises an event (drive 20 inserted) and delivers it; the long poll from where
this session stands (its document names the poll) answers the events since, or none after 55 s" \
  200 'Physical drive inserted Drive: Port 4 - 7:2:0 '
  '"$home/bin/drovexsim-ctl" "$home/run/drovexsim.sock" event 0 91 locale=2 kind=10 drive=20
"$home/bin/drovexsim-ctl" "$home/run/drovexsim.sock" sync 60000
poll=$(curl -s -b "$jar" "$url/servers/0/session" | grep -o '\''eventMonitoring/[0-9]*'\'')
curl -si -b "$jar" "$url/servers/0/$poll"'
)

usage() {
  echo "usage: $0 settings <url> <install home> [<user> <password>] | print <settings file> | run <settings file>" >&2
  exit 2
}

# The variables the commands use, as shell assignments. Without an account the
# login names placeholders to fill in.
settings() {
  local url=$1 home=$2 user=${3:-NAME} password=${4:-PASSWORD}
  echo "url=$(printf '%q' "$url")"
  echo "home=$(printf '%q' "$home")"
  # shellcheck disable=SC2016
  echo 'jar=$home/walkthrough/cookies.txt'
  echo "login='{\"username\": \"$user\", \"password\": \"$password\", \"authentication\": {\"type\": \"HOST\"}, \"isEventMonitoringEnabled\": true}'"
}

print() {
  local settings=$1 i
  echo "A first look, in a shell: the settings first, then one command at a time."
  echo
  sed 's/^/  /' "$settings"
  for ((i = 0; i < ${#steps[@]}; i += 4)); do
    echo
    sed 's/^/  # /' <<<"${steps[i]}"
    sed 's/^/  /' <<<"${steps[i + 3]}"
  done
}

# Each step's commands run in a shell of their own that has read the settings,
# as pasted after them; the first status line of the output and its text are
# checked.
run() {
  local settings=$1 i failed=0 title expected holds command answer status
  for ((i = 0; i < ${#steps[@]}; i += 4)); do
    title=${steps[i]} expected=${steps[i + 1]} holds=${steps[i + 2]} command=${steps[i + 3]}
    answer=$({ cat "$settings" && echo "$command"; } | timeout 300 bash 2>&1) || true
    status=$(sed -n '/^HTTP\//{s|^HTTP/[0-9.]* \([0-9]*\).*|\1|p;q}' <<<"$answer")
    if [ "$status" = "$expected" ] && grep -Eq -- "$holds" <<<"$answer"; then
      echo "ok   $status  $title"
    else
      echo "FAIL $title: expected $expected holding $holds, got ${status:-no answer}:"
      sed 's/^/     /' <<<"$command"
      printf '%s\n' "$answer" | sed 's/^/     | /'
      failed=1
    fi
  done
  return "$failed"
}

case "${1:-}/$#" in
settings/3 | settings/5) settings "${@:2}" ;;
print/2) print "$2" ;;
run/2) run "$2" ;;
*) usage ;;
esac
