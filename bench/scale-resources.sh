# shellcheck shell=bash
# The resources that scale.sh and instructions.sh ask of a simulated
# controller, sourced after bench/common.sh: path[<resource>] is its path
# under the API, health_body the body of the health POST, and fetch asks
# one of them with curl. The controllers list is asked only when named
# (ORVIK_BENCH_ONLY), most usefully over the simulator's default hardware;
# so are the login page (the bare request path), the enclosures list, the
# drive lists of the first enclosure, of the first drive group and of the
# first virtual drive, the PHY, connector and lane lists, the PHYs of the
# first connector, the operations of the first PHY, the legacy
# physical-devices summary, the controller's spares and free spaces and the
# spares of drive group 3, the first operations list of the first virtual
# drive, the controller's operations, its cacheable logical drives and both
# virtual-drive lists of the first drive group, the controller's
# configuration summary and the configuration service of the first drive
# group, the server summary (the server document and the controllers list
# inside), the controller's configuration service and its diagnostic
# document (both built by the controller's family).
declare -A path=([controller]=/servers/0/controllers/0 [drives]=/servers/0/controllers/0/physicalDevices
  [virtual]=/servers/0/controllers/0/virtualdrives [groups]=/servers/0/controllers/0/drivegroups
  [health]=/servers/0/controllers/0/health [controllers]=/servers/0/controllers
  [login]=/servers/0/login
  [enclosures]=/servers/0/controllers/0/enclosures
  [enclosuredrives]=/servers/0/controllers/0/enclosures/248/physicaldevices
  [groupdrives]=/servers/0/controllers/0/drivegroups/0/physicaldevices1
  [memberdrives]=/servers/0/controllers/0/virtualdrives/0/physicalDevices
  [phys]=/servers/0/controllers/0/phys [connectors]=/servers/0/controllers/0/connectors
  [lanes]=/servers/0/controllers/0/lanes [connphys]=/servers/0/controllers/0/connectors/0/phys
  [phyops]=/servers/0/controllers/0/phys/0/operations [pdsummary]=/controller/0/physicaldevices
  [spares]=/servers/0/controllers/0/spares [freespaces]=/servers/0/controllers/0/freespaces
  [groupspares]=/servers/0/controllers/0/drivegroups/3/spares
  [vdoperations]=/servers/0/controllers/0/virtualdrives/0/operations1
  [operations]=/servers/0/controllers/0/operations
  [cacheable]=/bk/controller/0/cacheableLogicalDrives
  [groupvirtual]=/servers/0/controllers/0/drivegroups/0/virtualdrives
  [groupvirtual1]=/servers/0/controllers/0/drivegroups/0/virtualdrives1
  [configuration]=/servers/0/controllers/0/configuration
  [groupservice]=/servers/0/controllers/0/drivegroups/0/configurationService
  [summary]=/servers/0/summary [service]=/servers/0/controllers/0/configurationservice
  [diag]=/servers/0/controllers/0/diag)
# shellcheck disable=SC2034 # used by the scripts that source this file
scale_resources="controller drives virtual groups health"
health_body="{\"type\": \"CONTROLLER\", \"details\": true, \"uri\": \"$uri_prefix/servers/0/controllers/0\"}"

# A request of <resource> to the stack <name> with its session: prints the
# status, the body goes to <file>.
fetch()
{
  local name=$1 r=$2 file=$3
  if [ "$r" = health ]; then
    curl -s -o "$file" -w '%{http_code}' -H "${stack_cookie[$name]}" -H 'Content-Type: application/json' \
      -d "$health_body" "$(bench_api "$name")${path[$r]}"
  else
    curl -s -o "$file" -w '%{http_code}' -H "${stack_cookie[$name]}" "$(bench_api "$name")${path[$r]}"
  fi
}
