# The Debian 12 packages the suite needs, in one place. Sourced by run.sh and test.sh.

# To build the suite.
BUILD_PACKAGES=(
    build-essential dpkg-dev cmake ninja-build ccache pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-translations-l10n qt6-l10n-tools
    libgl-dev libxkbcommon-dev libgmime-3.0-dev libsodium-dev zlib1g-dev
    libx11-dev libxtst-dev libxcb1-dev libxcb-xtest0-dev libxcb-keysyms1-dev libxcb-icccm4-dev
    libxcb-ewmh-dev
)

# To run it on a desktop (the libraries come with the -dev packages above).
RUN_PACKAGES=(
    qt6-qpa-plugins libqt6svg6 fonts-dejavu-core
    qt6-wayland xdg-desktop-portal
)

# Test peers, the private X session and the benchmarks' reference tools.
TEST_PACKAGES=(
    locales xvfb openbox xauth x11-utils xdotool imagemagick dbus dbus-x11
    python3 python3-dbusmock dovecot-pop3d python3-aiosmtpd poppler-utils
    ngircd coreutils procps time icoutils openssl x11-xserver-utils clang libclang-rt-14-dev
    lintian man-db bash-completion tk python3-stdnum libarchive-zip-perl
    weston
)

# ensure_packages NAME... installs those not installed yet (apt-get, through sudo unless root).
ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' \
            || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Instalando paquetes: ${missing[*]}" >&2
    "${sudo[@]}" apt-get update -q
    # Services such as dovecot must not start system-wide: the tests start private instances.
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive RUNLEVEL=1 \
        apt-get install -y -q --no-install-recommends "${missing[@]}"
}
