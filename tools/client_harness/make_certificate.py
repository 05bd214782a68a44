#!/usr/bin/env python3
"""Makes the self-signed certificate the end-to-end test server presents.

    make_certificate.py FOLDER

writes FOLDER/certificate.pem and FOLDER/key.pem (EC P-256) for IP 127.0.0.1 and DNS localhost,
valid from a few days back to a year ahead. An existing pair that is still valid for another day is
kept, so the test build, which trusts exactly this certificate, is not rebuilt without need.
"""

import datetime
import pathlib
import secrets
import subprocess
import sys
import tempfile

CERTIFICATE = "certificate.pem"
KEY = "key.pem"

# `openssl ca` is the one 3.0 command that sets a start date in the past.
_CA_CONFIG = """\
[ca]
default_ca = local
[local]
database = index.txt
new_certs_dir = .
serial = serial
default_md = sha256
policy = any
copy_extensions = none
x509_extensions = server
unique_subject = no
[any]
commonName = supplied
organizationName = optional
[server]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = serverAuth
subjectAltName = IP:127.0.0.1, DNS:localhost
subjectKeyIdentifier = hash
"""


def _openssl(*args, cwd=None):
    subprocess.run(["openssl", *args], cwd=cwd, check=True, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def _asn1_time(moment):
    return moment.strftime("%Y%m%d%H%M%SZ")


def is_usable(folder):
    """Whether the folder holds a key and a certificate that stays valid for at least another day."""
    folder = pathlib.Path(folder)
    certificate = folder / CERTIFICATE
    if not certificate.is_file() or not (folder / KEY).is_file():
        return False
    checked = subprocess.run(["openssl", "x509", "-noout", "-checkend", "86400", "-in", str(certificate)],
                             stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return checked.returncode == 0


def make(folder, subject="Korvelle test server", days_back=3, days_ahead=365):
    """Writes a new key and certificate into `folder`; returns (certificate path, key path)."""
    folder = pathlib.Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    now = datetime.datetime.now(datetime.timezone.utc)
    with tempfile.TemporaryDirectory() as work:
        work_dir = pathlib.Path(work)
        (work_dir / "ca.cnf").write_text(_CA_CONFIG)
        (work_dir / "index.txt").write_text("")
        (work_dir / "serial").write_text(secrets.token_hex(16) + "\n")
        _openssl("ecparam", "-name", "prime256v1", "-genkey", "-noout", "-out", "key.pem", cwd=work)
        _openssl("req", "-new", "-key", "key.pem", "-subj", f"/O=Korvelle/CN={subject}", "-out", "request.csr",
                 cwd=work)
        _openssl("ca", "-batch", "-config", "ca.cnf", "-selfsign", "-keyfile", "key.pem", "-in", "request.csr",
                 "-startdate", _asn1_time(now - datetime.timedelta(days=days_back)),
                 "-enddate", _asn1_time(now + datetime.timedelta(days=days_ahead)),
                 "-notext", "-out", "certificate.pem", cwd=work)
        # The key is written first: a certificate without its key is never left behind.
        (folder / KEY).write_bytes((work_dir / "key.pem").read_bytes())
        (folder / KEY).chmod(0o600)
        (folder / CERTIFICATE).write_bytes((work_dir / "certificate.pem").read_bytes())
    return folder / CERTIFICATE, folder / KEY


def main(argv):
    if len(argv) != 2:
        print(f"usage: {argv[0]} FOLDER", file=sys.stderr)
        return 2
    if not is_usable(argv[1]):
        try:
            make(argv[1])
        except subprocess.CalledProcessError as error:
            print(f"openssl failed: {error.stderr.decode(errors='replace')}", file=sys.stderr)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
