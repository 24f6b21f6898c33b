#!/usr/bin/env bash
# The release's code signing (tools/release/signing.sh, as scripts/release
# uses it), with a certificate made here for the test:
#   - the signed executable verifies against that certificate,
#   - one changed byte of its code makes the verification fail,
#   - with its signature removed it is the unsigned executable again, byte
#     for byte: signing adds the signature and nothing else,
#   - a PKCS#12 file with a password signs the same way,
#   - the detached signature of a checksums file verifies, and fails once
#     the file changes.
#   check_signing.sh PROGRAM.exe
# Exit status 77 (skipped) when osslsigncode or openssl is missing.
set -uo pipefail
program=$1
source "$(dirname "$0")/../../tools/release/signing.sh"

for tool in osslsigncode openssl cmp; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: needs $tool (scripts/setup installs it)"; exit 77; }
done
[[ -f $program ]] || { echo "FAILED: no program at $program"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
check() {  # check WHAT COMMAND...: the command must succeed
  local what=$1; shift
  if "$@" >"$work/last.log" 2>&1; then echo "ok: $what"; else cat "$work/last.log"; echo "FAILED: $what"; failed=1; fi
}
refuse() {  # refuse WHAT COMMAND...: the command must fail
  local what=$1; shift
  if "$@" >"$work/last.log" 2>&1; then cat "$work/last.log"; echo "FAILED: $what"; failed=1; else echo "ok: $what"; fi
}

openssl req -x509 -newkey rsa:3072 -sha256 -days 2 -nodes -subj "/CN=ZELTAR test code signing" \
  -addext "keyUsage=critical,digitalSignature" -addext "extendedKeyUsage=codeSigning" \
  -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null || { echo "FAILED: no test certificate"; exit 1; }

# Readied for signing as scripts/release does to every release.
cp "$program" "$work/unsigned.exe"
python3 "$(dirname "$0")/../../tools/release/pe_align.py" "$work/unsigned.exe" || { echo "FAILED: pe_align"; exit 1; }
SIGN_CERT=$work/cert.pem SIGN_KEY=$work/key.pem
check "signs with a PEM certificate and key" sign_exe "$work/unsigned.exe" "$work/signed.exe"
check "the signature verifies" osslsigncode verify -CAfile "$work/cert.pem" -in "$work/signed.exe"
refuse "the unsigned program does not verify" osslsigncode verify -CAfile "$work/cert.pem" -in "$work/unsigned.exe"

# One byte in the middle of the program, far from the headers and the signature.
cp "$work/signed.exe" "$work/tampered.exe"
size=$(stat -c %s "$work/unsigned.exe")
offset=$((size / 2))
byte=$(od -An -tu1 -j "$offset" -N1 "$work/tampered.exe" | tr -d ' ')
printf "$(printf '\\%03o' $(((byte + 1) % 256)))" |
  dd of="$work/tampered.exe" bs=1 seek="$offset" conv=notrunc status=none
refuse "a changed byte fails the verification" osslsigncode verify -CAfile "$work/cert.pem" -in "$work/tampered.exe"

check "removes the signature" osslsigncode remove-signature -in "$work/signed.exe" -out "$work/stripped.exe"
check "without its signature the signed program is the unsigned one" cmp "$work/stripped.exe" "$work/unsigned.exe"

# A PKCS#12 file with a password, as a signing service hands them out.
openssl pkcs12 -export -in "$work/cert.pem" -inkey "$work/key.pem" -passout pass:test-password \
  -out "$work/signer.p12" 2>/dev/null
unset SIGN_CERT SIGN_KEY
SIGN_PKCS12=$work/signer.p12 SIGN_PASSWORD=test-password
check "signs with a PKCS#12 file and its password" sign_exe "$work/unsigned.exe" "$work/signed-p12.exe"
check "that signature verifies too" osslsigncode verify -CAfile "$work/cert.pem" -in "$work/signed-p12.exe"

# The checksums file's detached signature.
sha256sum "$work/unsigned.exe" >"$work/SHA256SUMS"
check "signs the checksums file" sign_detached "$work/SHA256SUMS"
check "its detached signature verifies" verify_detached "$work/SHA256SUMS" "$work/cert.pem"
echo "0000  added.exe" >>"$work/SHA256SUMS"
refuse "a changed checksums file fails it" verify_detached "$work/SHA256SUMS" "$work/cert.pem"

exit $failed
