# SPDX-License-Identifier: MIT
# Sourced by the scripts that need Debian packages: install_missing ENTRY...
#
# Installs with apt-get (through sudo when not root) those of the named packages that are not
# installed yet, after one `apt-get update`; does nothing, and needs no network, when they are
# all there. An entry PACKAGE/COMMAND counts as there when COMMAND is on the PATH: a node.js
# from another Debian archive brings its own npm, and the package of the same name would
# conflict with it.
install_missing() {
  local entry package status missing=()
  for entry in "$@"; do
    package=${entry%%/*}
    if [ "$entry" != "$package" ]; then
      command -v "${entry#*/}" >/dev/null && continue
    else
      status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
      [ "$status" = "install ok installed" ] && continue
    fi
    missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  echo "Installing: ${missing[*]}"
  local sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
