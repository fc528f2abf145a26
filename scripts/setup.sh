#!/usr/bin/env bash
# Installs what building Pennyloft needs on Debian, when it is missing, and the further
# packages named as arguments.
set -euo pipefail
packages=(cmake g++ make qt6-base-dev qt6-image-formats-plugins libgl-dev
          googletest libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core
          poppler-utils libcurl4-openssl-dev libicu-dev "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""; ((EUID == 0)) || sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
fi
