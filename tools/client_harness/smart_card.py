"""A smart card for the client-certificate tests: a SoftHSM2 token of the test's own (its own
configuration and token folder, named by SOFTHSM2_CONF), registered with p11-kit for the client's
runs alone (a module file in the run's own configuration folder, ~/.config/pkcs11/modules), holding
client certificates issued by a certification authority made for the test, with their keys."""

import pathlib
import subprocess

MODULE = "/usr/lib/softhsm/libsofthsm2.so"
TOKEN = "Korvelle Test Card"
PIN = "246810"
SO_PIN = "13579135"


def _run(*command, env=None, cwd=None):
    return subprocess.run(command, check=True, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                          env=env, cwd=cwd)


def make_authority(folder, name):
    """A certification authority: (certificate, key) PEM paths in `folder`."""
    folder = pathlib.Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    certificate, key = folder / f"{name}.pem", folder / f"{name}.key"
    _run("openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
         "-keyout", str(key), "-out", str(certificate), "-days", "30", "-subj", f"/O=Korvelle tests/CN={name}",
         "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    return certificate, key


def issue(folder, authority, subject):
    """A client certificate for `subject` from `authority`; returns (certificate PEM, PKCS#8 key PEM)."""
    folder = pathlib.Path(folder)
    stem = subject.replace(" ", "-").lower()
    key, request, certificate = folder / f"{stem}.key", folder / f"{stem}.csr", folder / f"{stem}.pem"
    extensions = folder / f"{stem}.ext"
    extensions.write_text("basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\n"
                          "extendedKeyUsage=clientAuth\n")
    _run("openssl", "genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-out", str(key))
    _run("openssl", "req", "-new", "-key", str(key), "-subj", f"/O=Korvelle tests/CN={subject}", "-out", str(request))
    _run("openssl", "x509", "-req", "-in", str(request), "-CA", str(authority[0]), "-CAkey", str(authority[1]),
         "-CAcreateserial", "-days", "30", "-extfile", str(extensions), "-out", str(certificate))
    return certificate, key


class SmartCard:
    def __init__(self, folder):
        self.folder = pathlib.Path(folder)
        (self.folder / "tokens").mkdir(parents=True, exist_ok=True)
        self.config = self.folder / "softhsm2.conf"
        self.config.write_text(f"directories.tokendir = {self.folder / 'tokens'}\nobjectstore.backend = file\n"
                               "log.level = ERROR\nslots.removable = false\n")
        self.env = {"SOFTHSM2_CONF": str(self.config), "PATH": "/usr/bin:/bin"}
        _run("softhsm2-util", "--init-token", "--free", "--label", TOKEN, "--pin", PIN, "--so-pin", SO_PIN,
             env=self.env)
        self._ids = 0

    def add(self, certificate, key, label):
        """Puts a certificate and its private key on the card, under one id and `label`."""
        self._ids += 1
        object_id = f"{self._ids:02x}"
        _run("softhsm2-util", "--import", str(key), "--token", TOKEN, "--label", label, "--id", object_id,
             "--pin", PIN, env=self.env)
        _run("p11tool", "--provider", MODULE, "--login", "--write", "--no-mark-private", "--load-certificate",
             str(certificate), "--label", label, "--id", object_id, f"pkcs11:token={TOKEN.replace(' ', '%20')}",
             env={**self.env, "GNUTLS_PIN": PIN})

    def register(self, profile):
        """Registers the card's module with p11-kit for runs in `profile` (the harness's Profile), and
        returns the environment that points SoftHSM2 at this card."""
        modules = profile.paths["XDG_CONFIG_HOME"] / "pkcs11" / "modules"
        modules.mkdir(parents=True, exist_ok=True)
        (modules / "korvelle-test-card.module").write_text(f"module: {MODULE}\n")
        return {"SOFTHSM2_CONF": str(self.config)}
