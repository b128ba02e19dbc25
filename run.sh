#!/usr/bin/env bash
# Installs what is missing, builds QUBO (Release) and starts it.
cd "$(dirname "$0")"
source ./scripts-common.sh
install_missing "${QUBO_PACKAGES[@]}"
build build-release -DCMAKE_BUILD_TYPE=Release -DQUBO_BUILD_TESTS=OFF
exec ./build-release/src/qubo
