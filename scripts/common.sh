# Shared by run.sh and test.sh: install what is missing, then build.
PACKAGES=(build-essential cmake ninja-build ccache pkg-config
          qt6-base-dev qt6-base-dev-tools libqt6sql6-mysql libmariadb-dev qt6-svg-dev qt6-tools-dev-tools qt6-webengine-dev qt6-charts-dev
          libgl-dev libcurl4-openssl-dev
          mariadb-server mariadb-client
          python3 python3-aiosmtpd gnokii-smsd-mysql poppler-utils desktop-file-utils
          galera-4 mariadb-backup libsodium-dev qt6-translations-l10n lintian)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
    fi
    # The packaged server must not hold the standard port for nothing: we run private ones.
}

build_project() {
    local build_dir=$1
    export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache} CCACHE_BASEDIR=$ROOT CCACHE_NOHASHDIR=true
    # Optimised without debug information: on a small machine this halves the
    # build; QUADRILLO_BUILD_TYPE=RelWithDebInfo gives a build for a debugger.
    local build_type=${QUADRILLO_BUILD_TYPE:-Release}
    cmake -S "$ROOT" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" \
        -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" \
        -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
    # QUADRILLO_JOBS caps the compile jobs when several builds share a machine.
    local jobs=${QUADRILLO_JOBS:-$(nproc)}
    if ! cmake --build "$build_dir" -j "$jobs"; then
        # Qt's generated-code caches can go stale when sources were added or
        # moved between builds; start those over once.
        echo "Build failed; regenerating Qt's generated sources and trying again." >&2
        find "$build_dir" -maxdepth 3 -name '*_autogen' -prune -exec rm -rf {} +
        cmake -S "$ROOT" -B "$build_dir" >/dev/null
        cmake --build "$build_dir" -j "$jobs"
    fi
}

random_password() {
    head -c 18 /dev/urandom | base64 | tr -d '/+=' | head -c 20
}
