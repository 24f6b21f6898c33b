# Code signing for scripts/release and its test (sourced by bash).
#
# The caller sets, from its options or the environment:
#   SIGN_CERT and SIGN_KEY  the certificate (with its chain) and key, PEM
#   SIGN_PKCS12             or both in one PKCS#12 file instead
#   SIGN_PASSWORD           the key's or the PKCS#12 file's password, if any
#   SIGN_TIMESTAMP_URL      an RFC 3161 time-stamp server, if any
# The password reaches the tools through their standard input or the
# environment, never their command line.

signing_configured() { [[ -n ${SIGN_PKCS12:-} || -n ${SIGN_CERT:-} ]]; }

# The PEM certificate and key, from the PKCS#12 file when that is given,
# into $1 (a private folder).
signing_pem_pair() {
  local folder=$1
  if [[ -n ${SIGN_PKCS12:-} ]]; then
    PASSWORD=${SIGN_PASSWORD:-} openssl pkcs12 -in "$SIGN_PKCS12" -passin env:PASSWORD -nokeys \
      -out "$folder/cert.pem" || return 1
    PASSWORD=${SIGN_PASSWORD:-} openssl pkcs12 -in "$SIGN_PKCS12" -passin env:PASSWORD -nocerts -nodes \
      -out "$folder/key.pem" || return 1
  else
    cp "$SIGN_CERT" "$folder/cert.pem" || return 1
    PASSWORD=${SIGN_PASSWORD:-} openssl pkey -in "$SIGN_KEY" -passin env:PASSWORD \
      -out "$folder/key.pem" || return 1
  fi
}

# sign_exe IN OUT: OUT is IN with an Authenticode signature (SHA-256).
sign_exe() {
  local in=$1 out=$2 credentials=()
  if [[ -n ${SIGN_PKCS12:-} ]]; then
    credentials=(-pkcs12 "$SIGN_PKCS12")
  else
    credentials=(-certs "$SIGN_CERT" -key "$SIGN_KEY")
  fi
  [[ -n ${SIGN_PASSWORD:-} ]] && credentials+=(-readpass -)
  [[ -n ${SIGN_TIMESTAMP_URL:-} ]] && credentials+=(-ts "$SIGN_TIMESTAMP_URL")
  rm -f "$out"
  osslsigncode sign "${credentials[@]}" -h sha256 -n "ZELTAR Firmware Updater" \
    -in "$in" -out "$out" <<<"${SIGN_PASSWORD:-}" >/dev/null
}

# sign_detached FILE: FILE.sig, a detached CMS signature (PEM) of FILE.
sign_detached() {
  local file=$1 folder status
  folder=$(umask 077 && mktemp -d) || return 1
  signing_pem_pair "$folder" &&
    openssl cms -sign -binary -md sha256 -in "$file" -signer "$folder/cert.pem" -inkey "$folder/key.pem" \
      -outform PEM -out "$file.sig"
  status=$?
  rm -rf "$folder"
  return $status
}

# verify_detached FILE CA: the signature FILE.sig holds for FILE and a
# certificate that CA (PEM) vouches for.
verify_detached() {
  openssl cms -verify -binary -purpose any -inform PEM -in "$1.sig" -content "$1" -CAfile "$2" \
    -out /dev/null 2>&1
}
