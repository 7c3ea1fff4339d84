# Shared by ./run-tests and ./velmora: installs what the build needs and
# configures a build tree. Sourced, not run.

VELMORA_PACKAGES=(cmake ninja-build g++ pkg-config zlib1g-dev qt6-base-dev qt6-image-formats-plugins libgtest-dev libgmock-dev
                  libbenchmark-dev ccache clang libclang-rt-14-dev adwaita-icon-theme)
# The PNG and JPEG plug-ins read through libpng and libjpeg-turbo.
VELMORA_PACKAGES+=(libpng-dev libjpeg62-turbo-dev)
# The print tests rasterise the PDF files they print (pdftoppm).
VELMORA_PACKAGES+=(poppler-utils)
# The paint benchmark's reference only; the program never links it.
VELMORA_PACKAGES+=(libmypaint-dev)
# The scanner library's SANE; libsane1 holds the test backend its tests use.
VELMORA_PACKAGES+=(libsane-dev libsane1)
# The readers expand the documents' zlib streams with libdeflate.
VELMORA_PACKAGES+=(libdeflate-dev)

velmora_missing_packages() {
  local missing=()
  for p in "${VELMORA_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  echo "${missing[@]}"
}

velmora_install() {
  local missing
  missing=$(velmora_missing_packages)
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" = 0 ]; then
    echo "Installing: $missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq >/dev/null && apt-get install -y -qq $missing >/dev/null || {
      echo "apt-get could not install: $missing" >&2
      return 1
    }
  else
    echo "These packages are missing: $missing" >&2
    echo "Install them (sudo apt-get install $missing) and run again." >&2
    return 1
  fi
}

# velmora_configure <build dir> <build type> [cmake options...]
velmora_configure() {
  local dir=$1 type=$2
  shift 2
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$VELMORA_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null || return 1
  fi
}
